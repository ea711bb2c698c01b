// image_pattern.h: the image viewer's pattern editor panel: the range of cells
// the patterns apply to, one page per generator with its fields and "Go!"
// button, and the Insert Value page for painting with the mouse.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "analysis/pattern.h"
#include "library/image_view.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace zarn {

struct Context;

// What a "Go!" button asks the window to apply.
struct PatternOrder {
    PatternMethod method = PatternMethod::Rand;
    double value = 1;
    bool over = true;
    std::shared_ptr<Matrix> par;  // null: parNumber is the parameter
    double parNumber = 1;
};

class PatternPanel : public QWidget {
public:
    PatternPanel(Context& ctx, QWidget* parent);

    // New matrix: the bounds become 1..cols and 1..rows.
    void SetMatrixSize(int rows, int cols);
    bool AllMatrix() const;
    // The bounds as they stand (whether "All Matrix" is on or not).
    CellWindow Bounds() const;
    // The page "Insert Value" is the one shown.
    bool InsertMode() const;
    // The Insert Value field as a number; false (after telling the user) when it is none.
    bool ReadInsertValue(double& value);

    QAction* saveMatrix() const { return saveMatrixAction_; }
    QAction* clearMatrix() const { return clearMatrixAction_; }

    std::function<void(const PatternOrder&)> onGo;
    std::function<void()> onRangeChanged;
    std::function<void()> onPageChanged;
    std::function<void()> onClose;

private:
    struct Page {
        QLineEdit* value = nullptr;
        QCheckBox* over = nullptr;
        QTableWidget* grid = nullptr;
    };

    QWidget* MakeRangeGroup();
    QWidget* MakeRandPage();
    QWidget* MakeHierPage();
    QWidget* MakeCoordPage();
    QWidget* MakeMatrixPage(PatternMethod method, const char* tab, const char* info, const char* rows,
                            const char* cols, const char* value, const char* over, const char* go);
    QWidget* MakeGradientPage();
    QWidget* MakeInsertPage();
    // The value, Overwrite box and Go! button every generator page ends with.
    void AddCommonFields(QWidget* page, PatternMethod method, const char* valueLabel, const char* overBox,
                         const char* goButton);

    void Go(PatternMethod method);
    bool ReadValue(QLineEdit* field, double& value);
    bool ReadGrid(QTableWidget* grid, std::shared_ptr<Matrix>& par);
    bool ReadProbability(double& p);
    bool ReadGradient(std::shared_ptr<Matrix>& par);
    void ClampBounds();
    void ShowError(int message);
    // Message 148 naming a text that is no number, with the focus on its field.
    void RefuseText(QWidget* where, const QString& text);

    Context& ctx_;
    QAction *saveMatrixAction_ = nullptr, *clearMatrixAction_ = nullptr;
    QCheckBox* allMatrixBox_ = nullptr;
    QSpinBox *firstCol_ = nullptr, *lastCol_ = nullptr, *firstRow_ = nullptr, *lastRow_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QWidget* insertPage_ = nullptr;
    QLineEdit* probability_ = nullptr;
    QLineEdit* gradient_[4] = {};
    QLineEdit* insertValue_ = nullptr;
    Page page_[6];
    int rows_ = 1, cols_ = 1;
};

}  // namespace zarn
