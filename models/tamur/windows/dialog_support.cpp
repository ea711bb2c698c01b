// dialog_support.cpp: the parts both Tamur dialogs share.
#include "windows/dialog_support.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "plugin/plugin_services.h"
#include "plugin/tamur.h"
#include "text/text_format.h"
#include "windows/dialogs.h"

namespace zarn::tamur {

namespace {

// The catalogue's line-break markers are expanded first, the Latin-1 bytes are then widened to a
// QString, and CRLF pairs are folded to "\n" so each line ends with a single break.
QString Lines(const std::string& text) { return L1(ExpandLineBreaks(text)).replace("\r\n", "\n"); }

}  // namespace

// The message is read with whatever parameters SetParams last stored, so callers set them just
// before this call, as RefusalText does.
QString MessageText(int32_t code) { return Lines(Plugin().MsgInfo(code)); }

QString InfoText(int number) { return Lines(Plugin().Info(number)); }

// A refusal is worded in one of two ways. An info refusal formats info text `number` with `first`
// as its only argument. Any other refusal stores `first` and `second` as the message parameters,
// then fetches message `number`.
QString RefusalText(const Refusal& r) {
    if (r.info) return Lines(FormatText(Plugin().Info(r.number), {r.first}));
    plugin::SetParams(r.first, r.second);
    return MessageText(r.number);
}

// The active window is the parent, so the modal dialog stays over it. `name` is both the object
// name and the catalogue key of the title.
CatalogueDialog::CatalogueDialog(const DialogTexts& texts, const char* name)
    : QDialog(QApplication::activeWindow()), texts_(texts) {
    setObjectName(name);
    setWindowTitle(Caption(name));
    setModal(true);
}

// adjustSize runs first so that rect() already has the final size when the dialog is centred on
// the primary screen; with no primary screen Qt places it itself. A failure that Guarded recorded
// throws even though the dialog was rejected, and the built list leaves only on Accepted.
std::unique_ptr<List> CatalogueDialog::ExecCentred() {
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    const int answer = exec();
    if (failed_) throw std::runtime_error("a dialog failed");
    return answer == QDialog::Accepted ? std::move(made_) : nullptr;
}

// `build` fills made_ and answers a message code. A non-zero code shows that message and keeps the
// dialog open for correction; zero accepts it.
void CatalogueDialog::Close(const std::function<int32_t(std::unique_ptr<List>&)>& build) {
    if (const int32_t code = build(made_); code != 0) {
        QMessageBox::information(this, windowTitle(), MessageText(code));
        return;
    }
    accept();
}

// The key-set function is stored, not its result, and eventFilter asks it on every key press, so
// the accepted keys follow whatever it reads at that moment.
QLineEdit* CatalogueDialog::TextField(const char* name, std::function<KeySet()> keys) {
    auto* field = Named(new QLineEdit, name);
    field->installEventFilter(this);
    keys_[field] = std::move(keys);
    return field;
}

// OK runs through Guarded, so an exception from Ok() rejects the dialog and makes ExecCentred
// throw. Cancel rejects directly and ExecCentred returns null.
QHBoxLayout* CatalogueDialog::ButtonRow() {
    auto* ok = Named(new QPushButton(Caption("BtOk")), "BtOk");
    auto* cancel = Named(new QPushButton(Caption("BtCancel")), "BtCancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, Guarded([this] { Ok(); }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

// The label is named "Label" plus the field, for example "LabelEditTime1", and is recorded against
// its control so LabelOf can find it later.
QLabel* CatalogueDialog::Label(const char* field, QWidget* buddy) {
    const std::string name = std::string("Label") + field;
    auto* label = Named(new QLabel(Caption(name.c_str())), name.c_str());
    label->setBuddy(buddy);
    labels_[buddy] = label;
    return label;
}

// Marking the field lets eventFilter step it on Up and Down. The two auto-repeating arrow buttons
// are named after the field plus "Up" or "Down", and call the same StepDecimal.
QWidget* CatalogueDialog::WithSteps(QLineEdit* field) {
    stepped_[field] = true;
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(field);
    auto* steps = new QVBoxLayout;
    steps->setSpacing(0);
    for (bool up : {true, false}) {
        auto* button = new QToolButton;
        button->setObjectName(field->objectName() + (up ? "Up" : "Down"));
        button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        button->setFixedSize(16, 11);
        button->setAutoRepeat(true);
        connect(button, &QToolButton::clicked, field,
                [field, up] { field->setText(L1(StepDecimal(ToL1(field->text()), up))); });
        steps->addWidget(button);
    }
    row->addLayout(steps);
    return holder;
}

void CatalogueDialog::Refuse(const Refusal& refusal, QWidget* focus) {
    QMessageBox::information(this, windowTitle(), RefusalText(refusal));
    if (focus) focus->setFocus();
}

// Only key presses on fields registered by TextField are judged; everything else goes to QDialog.
// Up and Down on a stepped field change its value and are consumed.
bool CatalogueDialog::eventFilter(QObject* watched, QEvent* event) {
    const auto keys = keys_.find(watched);
    if (event->type() != QEvent::KeyPress || keys == keys_.end()) return QDialog::eventFilter(watched, event);
    auto* field = static_cast<QLineEdit*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && stepped_.count(watched)) {
        field->setText(L1(StepDecimal(ToL1(field->text()), key->key() == Qt::Key_Up)));
        return true;
    }
    // Keys that type a character are filtered; moving, deleting and shortcuts pass.
    const QString typed = key->text();
    // Empty texts, control characters, DEL and Ctrl or Alt combinations let cursor moves, deletion
    // and shortcuts through unfiltered.
    if (typed.isEmpty() || typed[0].unicode() < 0x20 || typed[0].unicode() == 0x7F ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return QDialog::eventFilter(watched, event);
    const QChar c = typed[0];
    // Returning false passes an accepted Latin-1 character on to the line edit. A character above
    // 0xFF, or one outside the current KeySet, is swallowed with a beep.
    if (c.unicode() <= 0xFF && KeyAccepted(keys->second(), char(c.unicode()))) return false;
    QApplication::beep();
    return true;
}

// This is true only when the process's instance is a widget QApplication; a plain
// QCoreApplication, or no instance at all, gives false.
bool ApplicationShowsDialogs() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace zarn::tamur
