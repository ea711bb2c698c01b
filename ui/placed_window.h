// placed_window.h: PlacedWindow, the base of every Zarn window: it saves and
// restores its placement in the settings file, takes its captions and hints
// from the language catalogue by component name, and keeps the registry of
// open windows.
#pragma once

#include <QMainWindow>
#include <QRect>
#include <QString>
#include <vector>

namespace zarn {

class Catalogue;

enum class WindowState { Normal, Minimised, Maximised };

// Placement of a window as stored in the settings file.
struct Placement {
    int left = 0, top = 0, width = 0, height = 0;
    WindowState state = WindowState::Normal;
};

class PlacedWindow : public QMainWindow {
    Q_OBJECT
public:
    // `componentName` is the catalogue section (e.g. "Form1"); `section` the
    // settings section (empty: the component name).
    PlacedWindow(const QString& componentName, const QString& section, QWidget* parent = nullptr);
    ~PlacedWindow() override;

    QString SectionName() const { return section_.isEmpty() ? objectName() : section_; }

    // Placement keys of this window's section; false (nothing changes) when
    // the section holds no usable bounds.
    virtual bool ReadSettings(const Catalogue& ini);
    virtual void WriteSettings(Catalogue& ini) const;
    Placement CurrentPlacement() const;
    void ApplyPlacement(const Placement& p);

    // Captions and hints of the components from the window's catalogue section,
    // and back; nothing happens when the catalogue has no such section.
    void Translate(const Catalogue& catalogue);
    void Extract(Catalogue& catalogue) const;
    // Texts a window words itself from the message tables, worded again
    // after a change of language (Translate calls it).
    virtual void RewordTexts() {}

    // The open windows, oldest first.
    static const std::vector<PlacedWindow*>& OpenWindows();

protected:
    // The widget whose geometry is the placement: the MDI sub-window that
    // holds this window, or the window itself.
    QWidget* PlacementWidget() const;

private:
    QString section_;
};

// Where a saved placement goes: at least `minimum` (as far as the bounds
// allow), no larger than the bounds, moved into them. An invalid `bounds`
// leaves the place as it is and only enforces the minimum.
QRect FitPlacement(const QRect& wanted, const QRect& bounds, const QSize& minimum);

// The least size a restored window gets, so that no window comes back as a
// strip too thin to use.
inline constexpr int kMinRestoredWidth = 360, kMinRestoredHeight = 240;

// Reads a placement from a settings section; false when absent or unusable.
bool ReadPlacement(const Catalogue& ini, const QString& section, Placement& p);
void WritePlacement(Catalogue& ini, const QString& section, const Placement& p);

}  // namespace zarn
