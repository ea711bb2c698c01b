// dialog_support.h: what both dialogs do alike: Latin-1 texts, captions and
// hints from the catalogue, the wording of a refusal, a dialog centred on the
// screen, and the key filter of their text fields.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <functional>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "plugin/dialog_forms.h"
#include "plugin/dialog_texts.h"
#include "values/list.h"

namespace zarn::tamur {

inline QString L1(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }
inline std::string ToL1(const QString& s) { return s.toLatin1().toStdString(); }

// The text of plug-in message `code` with the parameters set now.
QString MessageText(int32_t code);
// Information text `number` of the plug-in, unformatted.
QString InfoText(int number);
QString RefusalText(const Refusal& refusal);

// A dialog whose components take their captions and hints from `texts` and
// whose text fields see their keys filtered first.
class CatalogueDialog : public QDialog {
public:
    CatalogueDialog(const DialogTexts& texts, const char* name);

    // A handler that reaches the host or builds values: nothing it throws may
    // cross Qt's event loop, so a failure closes the dialog and is reported
    // when the dialog returns.
    template <class F>
    std::function<void()> Guarded(F handler) {
        return [this, handler] {
            try {
                handler();
            } catch (...) {
                failed_ = true;
                reject();
            }
        };
    }
    // Shows the dialog modally in the middle of the screen: the list made on
    // OK, null on Cancel; throws when a handler failed.
    std::unique_ptr<List> ExecCentred();

protected:
    template <class W>
    W* Named(W* widget, const char* name) {
        widget->setObjectName(name);
        if (const std::string& hint = texts_.Hint(name); !hint.empty()) widget->setToolTip(L1(hint));
        return widget;
    }
    QString Caption(const char* name) const { return L1(texts_.Caption(name)); }
    // The label "Label<field>" of a control, and the label made for a control.
    QLabel* Label(const char* field, QWidget* buddy);
    QLabel* LabelOf(QWidget* control) const { return labels_.at(control); }
    // A drop-down list of the texts.
    template <size_t N>
    QComboBox* Choices(const char* name, const std::array<const char*, N>& texts) {
        auto* box = Named(new QComboBox, name);
        for (const char* t : texts) box->addItem(t);
        return box;
    }
    // A text field whose keys `keys` decides (asked on every key).
    QLineEdit* TextField(const char* name, std::function<KeySet()> keys);
    // Up and Down step the field by 0.1 (and the buttons returned beside it).
    QWidget* WithSteps(QLineEdit* field);
    // The row of the OK and Cancel buttons: OK calls Ok(), Cancel closes the dialog.
    QHBoxLayout* ButtonRow();
    // Checks the fields and closes the dialog with its list, or keeps it open.
    virtual void Ok() = 0;
    void Refuse(const Refusal& refusal, QWidget* focus);
    // The list is built (`build` answers 0 and fills it) and the dialog closes,
    // or the message the construction function answered keeps it open.
    void Close(const std::function<int32_t(std::unique_ptr<List>&)>& build);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const DialogTexts& texts_;
    std::map<QObject*, std::function<KeySet()>> keys_;
    std::map<QObject*, bool> stepped_;
    std::map<QWidget*, QLabel*> labels_;
    bool failed_ = false;
    std::unique_ptr<List> made_;
};

// Creates the dialog, fills it from the form and shows it.
template <class Dialog, class Form>
std::unique_ptr<List> RunDialog(const Form& form) {
    Dialog dialog;
    dialog.Fill(form);
    return dialog.ExecCentred();
}

}  // namespace zarn::tamur
