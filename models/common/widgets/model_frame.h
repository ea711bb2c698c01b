// model_frame.h: ModelFrame, the common frame of a model's simulation
// windows: the "Menu" and "Simulation" strips in the top docking area, an
// empty bottom area, the status bar with its panels and the progress bar over
// panel 1, the left panel with its close button, the File, View and
// Simulation menus reached through the "Menu" strip, and every simulation
// action. The frame only shows the play state; what an action does is the
// model's, through the hooks. Captions and hints come by object name from a
// ComponentTexts; placement and keys go to a settings section.
#pragma once

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolBar>
#include <functional>
#include <vector>

#include "common/component_texts.h"
#include "common/settings_section.h"

class QSplitter;
class QToolButton;

namespace zarn::modelwin {

enum class PlayKind { OneYear, NYears, NYearsHidden };

class ModelFrame : public QMainWindow {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(PlayKind)> play;
        std::function<void()> pause, stop, switchWindow, focusConsole;
        std::function<void(int64_t)> setYears, setStep;
        std::function<void(bool)> setHidden;
        // A play runs or is paused: the window refuses to close.
        std::function<bool()> playing;
        // The text refusing the close, and the question before closing both windows.
        std::function<QString()> mustStopText, closeQuestion;
        // Closing was confirmed: close every model window.
        std::function<void()> closeAll;
    };

    // `name` is the window's object name (its catalogue section); `panelWidths` the status panels.
    ModelFrame(const QString& name, const std::vector<int>& panelWidths, QWidget* parent = nullptr);
    ~ModelFrame() override;
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // --- what the model tells the window ---
    void SetRunningState(bool running, bool paused);
    void SetYearsBox(int32_t years);
    void SetStepBox(int32_t step);
    void SetHiddenUpdates(bool hidden);
    void SetProgress(int32_t position, int32_t maximum);
    void SetPanelText(int panel, const QString& text);
    QString PanelText(int panel) const;
    // Closes without asking (the model is freed by the caller).
    void CloseQuietly();

    // --- parts for the derived windows ---
    QMenu* fileMenu() const { return fileMenu_; }
    QMenu* viewMenu() const { return viewMenu_; }
    QMenu* simulationMenu() const { return simulationMenu_; }
    QToolBar* simulationStrip() const { return simulationStrip_; }
    QWidget* leftPanel() const { return leftPanel_; }
    QLabel* panel(int i) const { return panels_.at(size_t(i)); }
    QStatusBar* statusBarWidget() const;
    // The left panel beside `content`, which takes the rest of the window.
    void SetContent(QWidget* content);
    void SetLeftPanelShown(bool shown);
    bool leftPanelShown() const;
    // A strip in the top area, listed in the "Tool bar" submenu; menus go
    // first to the "Menu" strip's buttons.
    void AddStrip(QToolBar* strip, Qt::ToolBarArea area = Qt::TopToolBarArea);
    void AddMenuButton(QMenu* menu);
    // An action named `name` (its catalogue key), added to `menu` when given.
    QAction* NewAction(const char* name, QMenu* menu = nullptr, bool checkable = false);

    // Captions and hints by object name; the switch and the toggle keep their own state.
    void ApplyTexts(const ComponentTexts& texts);
    // The widget placed: the MDI sub-window holding this window, or the window.
    QWidget* PlacementWidget() const;
    // Placement keys of the section (Left, Top, Width, Height, State).
    void ReadPlacement(const SettingsSection& section);
    void WritePlacement(SettingsSection& section) const;

    // The left panel's close button was pressed.
    virtual void LeftPanelClosed() { SetLeftPanelShown(false); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildSimulation();
    void BoxChanged(QSpinBox* box, const std::function<void(int64_t)>& hook);

    Hooks hooks_;
    bool closingQuietly_ = false;
    QMenu *fileMenu_, *viewMenu_, *toolBarMenu_, *simulationMenu_;
    QToolBar *menuStrip_, *simulationStrip_;
    QAction *play_, *playN_, *playHidden_, *pause_, *stop_, *show_, *hide_, *switch_, *console_;
    QToolButton* toggleButton_ = nullptr;
    QSpinBox *years_, *step_;
    QProgressBar* progress_;
    std::vector<QLabel*> panels_;
    QSplitter* splitter_;
    QWidget* leftPanel_;
    int leftWidth_ = 193;
};

}  // namespace zarn::modelwin
