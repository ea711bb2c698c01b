// placed_window.cpp: placement saving, catalogue translation and the window
// registry.
#include "ui/placed_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScreen>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <charconv>
#include <string>

#include "text/catalogue.h"
#include "ui/ui_text.h"

namespace zarn {

namespace {

// A function-local static built on first use. The constructor appends each window and the
// destructor erases it, so the vector holds the live windows in the order they were made.
std::vector<PlacedWindow*>& Registry() {
    static std::vector<PlacedWindow*> windows;
    return windows;
}

// Leading spaces are skipped, and from_chars reads only the leading digits, so "12px" reads as 12.
// An empty text, only spaces, a non-number or a value beyond int fails and leaves `value`
// unchanged.
bool ReadInt(const Catalogue& ini, const std::string& section, const char* key, int& value) {
    const std::string text = ini.GetString(section, key, "");
    const char* end = text.data() + text.size();
    const char* first = text.data();
    while (first != end && *first == ' ') ++first;
    return !text.empty() && std::from_chars(first, end, value).ec == std::errc();
}

// The settings file numbers the states: 0 normal, 1 minimised, 2 maximised;
// any other number reads as normal.
int StateNumber(WindowState state) {
    switch (state) {
    case WindowState::Minimised: return 1;
    case WindowState::Maximised: return 2;
    case WindowState::Normal: break;
    }
    return 0;
}

WindowState StateOfNumber(int number) {
    if (number == 1) return WindowState::Minimised;
    if (number == 2) return WindowState::Maximised;
    return WindowState::Normal;
}

// A page of a tab widget, whose caption and hint are its tab's; null for any other object.
QTabWidget* PageTabs(const QObject* o, int& index) {
    // A tab page sits inside the tab widget's internal stack, so the tab widget is the page's
    // grandparent. indexOf gives -1 for anything else, which makes the result null.
    auto* page = qobject_cast<const QWidget*>(o);
    auto* stack = page ? page->parentWidget() : nullptr;
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    index = tabs ? tabs->indexOf(const_cast<QWidget*>(page)) : -1;
    return index >= 0 ? tabs : nullptr;
}

// What the catalogue calls a component's caption and hint, for the kinds of
// component that carry one. Edit boxes carry none; a menu's own entry is its title.
bool ReadComponent(const QObject* o, QString& caption, QString& hint) {
    if (auto* a = qobject_cast<const QAction*>(o)) {
        // A separator has no text, and an action carrying a submenu shows that menu's title, which
        // the QMenu case below handles.
        if (a->isSeparator() || a->menu()) return false;
        caption = a->text();
        hint = a->statusTip();
        return true;
    }
    if (auto* m = qobject_cast<const QMenu*>(o)) {
        // A context menu has no caption of its own.
        if (m->title().isEmpty()) return false;
        caption = m->title();
        hint = m->statusTip();
        return true;
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(o)) {
        // A button showing its action is translated through the action.
        if (auto* t = qobject_cast<const QToolButton*>(o); t && t->defaultAction() &&
                                                         t->defaultAction()->text() == t->text())
            return false;
        caption = b->text();
        hint = b->toolTip();
        return true;
    }
    if (auto* l = qobject_cast<const QLabel*>(o)) {
        caption = l->text();
        hint = l->toolTip();
        return true;
    }
    if (auto* g = qobject_cast<const QGroupBox*>(o)) {
        caption = g->title();
        hint = g->toolTip();
        return true;
    }
    int page = -1;
    if (QTabWidget* tabs = PageTabs(o, page)) {
        caption = tabs->tabText(page);
        hint = tabs->tabToolTip(page);
        return true;
    }
    return false;
}

void WriteComponent(QObject* o, const QString& caption, const QString& hint) {
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setText(caption);
        a->setStatusTip(hint);
        // Without a hint, the tooltip falls back to the caption stripped of its mnemonic marks:
        // "&Save" shows as "Save".
        a->setToolTip(hint.isEmpty() ? QString(caption).remove('&') : hint);
    } else if (auto* m = qobject_cast<QMenu*>(o)) {
        m->setTitle(caption);
        m->setStatusTip(hint);
    } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setText(caption);
        b->setToolTip(hint);
        b->setStatusTip(hint);
    } else if (auto* l = qobject_cast<QLabel*>(o)) {
        l->setText(caption);
        l->setToolTip(hint);
    } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
        g->setTitle(caption);
        g->setToolTip(hint);
    } else if (int page = -1; QTabWidget* tabs = PageTabs(o, page)) {
        tabs->setTabText(page, caption);
        tabs->setTabToolTip(page, hint);
    }
}

// Depth first through the window's components; a window nested in this one
// (an MDI child of the frame) translates its own and is not entered, nor is a
// tab bar, whose named scroll buttons are Qt's own.
template <class F>
void ForEachComponent(const QObject* root, F&& f) {
    for (QObject* child : root->children()) {
        // Skipped children are not descended into either, so a nested window's subtree and each
        // tab bar's subtree are left out entirely.
        if (qobject_cast<PlacedWindow*>(child) || qobject_cast<QTabBar*>(child)) continue;
        // Unnamed components and Qt's "qt_" objects get no keys themselves, but their children are
        // still visited by the recursion below. A caption of exactly "-" also gets no keys.
        if (!child->objectName().isEmpty() && !child->objectName().startsWith("qt_")) {
            QString caption, hint;
            if (ReadComponent(child, caption, hint) && caption != "-") f(child, caption, hint);
        }
        ForEachComponent(child, f);
    }
}

}  // namespace

PlacedWindow::PlacedWindow(const QString& componentName, const QString& section, QWidget* parent)
    : QMainWindow(parent), section_(section) {
    // The object name is the catalogue section, and it is also the settings section when `section`
    // is empty.
    setObjectName(componentName);
    Registry().push_back(this);
}

PlacedWindow::~PlacedWindow() {
    auto& windows = Registry();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

const std::vector<PlacedWindow*>& PlacedWindow::OpenWindows() { return Registry(); }

QWidget* PlacedWindow::PlacementWidget() const {
    // Inside the frame, the geometry that counts is the sub-window's, which includes its title
    // bar.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return const_cast<PlacedWindow*>(this);
}

Placement PlacedWindow::CurrentPlacement() const {
    const QWidget* w = PlacementWidget();
    Placement p;
    const Qt::WindowStates s = w->windowState();
    p.state = (s & Qt::WindowMinimized)   ? WindowState::Minimised
              : (s & Qt::WindowMaximized) ? WindowState::Maximised
                                          : WindowState::Normal;
    // A minimised or maximised window keeps the bounds it returns to.
    const bool normal = p.state == WindowState::Normal;
    // Only a top-level window's normalGeometry is used. When it is invalid, for instance before
    // the window was ever shown normal, the current geometry is saved instead.
    QRect r = w->isWindow() && !normal && w->normalGeometry().isValid() ? w->normalGeometry() : w->geometry();
    // For a top-level window, pos() includes the window frame while geometry() does not. Saving
    // pos() matches what move() takes in ApplyPlacement, so a restored window does not shift by
    // its title bar.
    if (w->isWindow() && normal) r.moveTopLeft(w->pos());
    p.left = r.x();
    p.top = r.y();
    p.width = r.width();
    p.height = r.height();
    return p;
}

QRect FitPlacement(const QRect& wanted, const QRect& bounds, const QSize& minimum) {
    QRect r = wanted;
    QSize least = minimum;
    // The minimum is first cut to the bounds, so the clamps below always have their low end at or
    // below their high end; a 300×200 screen gives a least size of 300×200.
    if (bounds.isValid()) least = least.boundedTo(bounds.size());
    r.setSize(r.size().expandedTo(least));
    if (!bounds.isValid()) return r;
    r.setSize(r.size().boundedTo(bounds.size()));
    // Example: wanted (-50, 10, 200×100), bounds (0, 0, 800×600), minimum 360×240. The size grows
    // to 360×240, left clamps to 0 within [0, 440], and top stays 10 within [0, 360].
    r.moveLeft(std::clamp(r.left(), bounds.left(), bounds.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), bounds.top(), bounds.bottom() + 1 - r.height()));
    return r;
}

void PlacedWindow::ApplyPlacement(const Placement& p) {
    QWidget* w = PlacementWidget();
    // The window returns to the normal state first, so that move and resize set the bounds it
    // returns to rather than the minimised or maximised ones.
    w->setWindowState(Qt::WindowNoState);
    // Within the frame's area for a child, within the screen for a window of
    // its own; the frame's area is known only once it is shown.
    QRect bounds;
    if (w->isWindow()) {
        if (const QScreen* screen = w->screen()) bounds = screen->availableGeometry();
    } else if (w->parentWidget() && w->parentWidget()->isVisible()) {
        // When the parent is hidden, `bounds` stays invalid and FitPlacement only enforces the
        // minimum size.
        bounds = w->parentWidget()->rect();
    }
    const QRect r = FitPlacement(QRect(p.left, p.top, p.width, p.height), bounds,
                                 QSize(kMinRestoredWidth, kMinRestoredHeight));
    w->move(r.topLeft());
    w->resize(r.size());
    // The state is set after the geometry, so un-minimising or un-maximising returns to the saved
    // bounds.
    if (p.state == WindowState::Minimised) w->setWindowState(Qt::WindowMinimized);
    if (p.state == WindowState::Maximised) w->setWindowState(Qt::WindowMaximized);
}

bool ReadPlacement(const Catalogue& ini, const QString& section, Placement& p) {
    const std::string s = ToL1(section);
    Placement read;
    // All four bounds are required. If any is missing or unreadable, nothing is written to `p`.
    if (!ReadInt(ini, s, "Left", read.left) || !ReadInt(ini, s, "Top", read.top) ||
        !ReadInt(ini, s, "Width", read.width) || !ReadInt(ini, s, "Height", read.height))
        return false;
    // A zero or negative size is refused; a small positive one is enlarged later by FitPlacement.
    if (read.width <= 0 || read.height <= 0) return false;
    int state = 0;
    // The state is optional; when it is absent, the placement stays Normal.
    if (ReadInt(ini, s, "State", state)) read.state = StateOfNumber(state);
    p = read;
    return true;
}

void WritePlacement(Catalogue& ini, const QString& section, const Placement& p) {
    const std::string s = ToL1(section);
    ini.SetString(s, "Left", std::to_string(p.left));
    ini.SetString(s, "Top", std::to_string(p.top));
    ini.SetString(s, "Width", std::to_string(p.width));
    ini.SetString(s, "Height", std::to_string(p.height));
    ini.SetString(s, "State", std::to_string(StateNumber(p.state)));
}

bool PlacedWindow::ReadSettings(const Catalogue& ini) {
    Placement p;
    if (!ReadPlacement(ini, SectionName(), p)) return false;
    ApplyPlacement(p);
    return true;
}

void PlacedWindow::WriteSettings(Catalogue& ini) const { WritePlacement(ini, SectionName(), CurrentPlacement()); }

void PlacedWindow::Translate(const Catalogue& catalogue) {
    // RewordTexts runs before the section check, so the message-table texts follow a language
    // change even when the catalogue has no section for this window.
    RewordTexts();
    const std::string section = ToL1(objectName());
    if (!catalogue.HasSection(section)) return;
    ForEachComponent(this, [&](QObject* o, const QString& caption, const QString& hint) {
        const std::string name = ToL1(o->objectName());
        // The current caption and hint are passed as defaults, so a component whose keys are
        // absent keeps its present text. The keys are the object name plus "Caption" or "Hint".
        const QString c = FromL1(catalogue.GetString(section, name + "Caption", ToL1(caption)));
        const QString h = FromL1(catalogue.GetString(section, name + "Hint", ToL1(hint)));
        WriteComponent(o, c, h);
    });
}

void PlacedWindow::Extract(Catalogue& catalogue) const {
    const std::string section = ToL1(objectName());
    ForEachComponent(this, [&](QObject* o, const QString& caption, const QString& hint) {
        const std::string name = ToL1(o->objectName());
        // Each visited component writes both keys, an empty hint included, under the same names
        // that Translate looks up.
        catalogue.SetString(section, name + "Caption", ToL1(caption));
        catalogue.SetString(section, name + "Hint", ToL1(hint));
    });
}

}  // namespace zarn
