// model_windows.cpp: the grid and plot windows behind the plug-in's calls:
// at most one of each, created by `run`/`run.load` or by each other's
// switch, closed together, and driven by the play loop between years.
#include "plugin/model_windows.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

#include "common/play_state.h"
#include "plugin/kelvland.h"
#include "plugin/plugin_services.h"
#include "plugin/window_texts.h"
#include "text/text_format.h"
#include "windows/grid_window.h"
#include "windows/plot_window.h"
#include "windows/species_editor.h"

namespace zarn::kelvland::windows {

namespace {

enum Info { kMustStop = 2, kCloseRun = 3 };

// QPointer goes null when its window is deleted, whether by CloseAll, by the sub-window closing or
// by anything else, so each `if (grid)` and `if (plot)` test stays valid.
QPointer<GridWindow> grid;
QPointer<PlotWindow> plot;

// Each byte becomes one character as Latin-1, with no UTF-8 decoding; the explicit size keeps the
// whole string, not just the part before the first null.
QString L1(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// A paused play still counts as playing, so MayClose and CloseAll refuse while paused as well.
bool Playing() {
    const Model* m = State().model.get();
    return m && (m->running || m->paused);
}

// The host's main window when it is an MDI frame: the model windows become its children.
QMdiArea* MdiArea() {
    // Takes the first visible top-level widget that holds a QMdiArea and skips hidden ones; with
    // none found, the model windows stay top-level.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* area = w->findChild<QMdiArea*>(); area && w->isVisible()) return area;
    return nullptr;
}

// Wraps a frame only once: a frame already inside a sub-window is left as it is, so calling this
// again does nothing.
void Place(modelwin::ModelFrame* w) {
    if (QMdiArea* area = MdiArea()) {
        if (!qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            // The size is read before addSubWindow reparents the frame. The border added is at
            // least 8 by 30, so a 760x520 frame gets a sub-window of at least 768x550.
            const QSize size = w->size();
            QMdiSubWindow* sub = area->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            // The window's own size, not the least its parts need.
            sub->resize(size + (sub->size() - sub->widget()->size()).expandedTo(QSize(8, 30)));
            // Closing the sub-window when the frame dies means a deleted frame leaves no empty
            // sub-window behind.
            QObject::connect(w, &QObject::destroyed, sub, &QWidget::close);
        }
    }
}

// The widget that minimises and restores: the sub-window inside an MDI frame, otherwise the frame
// itself.
QWidget* Shown(modelwin::ModelFrame* w) {
    QWidget* outer = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
    return outer;
}

void ShowWindow(modelwin::ModelFrame* w, bool minimised) {
    QWidget* outer = Shown(w);
    // The inner frame is shown in either case, so a minimised sub-window still holds a visible
    // frame when it is restored.
    w->show();
    if (minimised) outer->showMinimized();
    else {
        if (outer->isMinimized()) outer->showNormal();
        outer->show();
    }
}

// Without a model both flags are false.
void RunningState(modelwin::ModelFrame* w) {
    const Model* m = State().model.get();
    w->SetRunningState(m && m->running, m && m->paused);
}

void Follow(modelwin::ModelFrame* w);

// Gives an empty path when the host offers no config-file function or that function returns null.
std::string SettingsPath() {
    const char* path = plugin::Host().ConfigFileName ? plugin::Host().ConfigFileName() : nullptr;
    return path ? path : "";
}

// Creates the grid window at most once: the hooks are set first, then the window is placed, and
// the options are read once it sits in its sub-window.
GridWindow* MakeGrid() {
    if (!grid) {
        grid = new GridWindow;
        Follow(grid);
        Place(grid);
        grid->ReadOptions(SettingsPath());
    }
    return grid;
}

PlotWindow* MakePlot() {
    if (!plot) {
        plot = new PlotWindow;
        Follow(plot);
        Place(plot);
        plot->ReadOptions(SettingsPath());
    }
    return plot;
}

// Brings the other window up, made and prepared when absent.
void SwitchFrom(modelwin::ModelFrame* from) {
    // Nothing happens without a model.
    const Model* m = State().model.get();
    if (!m) return;
    modelwin::ModelFrame* to = nullptr;
    if (from == grid) {
        // Tested before MakePlot, so only a newly made window prepares its series and an existing
        // plot keeps its points.
        const bool made = !plot;
        PlotWindow* p = MakePlot();
        if (made) p->PrepareSeries();
        to = p;
    } else {
        const bool made = !grid;
        GridWindow* g = MakeGrid();
        if (made) g->Prepare();
        to = g;
    }
    // The window being raised copies the play controls from the model and shared state, so both
    // windows agree.
    to->SetYearsBox(m->nYears);
    to->SetStepBox(m->step);
    to->SetHiddenUpdates(State().hideUpdates);
    RunningState(to);
    ShowWindow(to, false);
    // The grid is painted only once it has been shown.
    if (to == grid) grid->ApplyView();
    to->activateWindow();
    to->setFocus();
}

// Only switchWindow captures the frame, so each window's switch leads to the other one. The other
// hooks act on the shared model and windows.
void Follow(modelwin::ModelFrame* w) {
    modelwin::ModelFrame::Hooks h;
    // Any kind other than OneYear or NYears plays hidden years.
    h.play = [](modelwin::PlayKind k) {
        PlayFromWindows(k == modelwin::PlayKind::OneYear  ? WindowPlay::OneYear
                        : k == modelwin::PlayKind::NYears ? WindowPlay::NYears
                                                          : WindowPlay::NYearsHidden);
    };
    h.pause = [] {
        Model* m = State().model.get();
        // Pausing toggles only while a play runs. Both windows then get their buttons updated, and
        // the grid is redrawn with all three flags set.
        if (!m || !m->running) return;
        m->paused = !m->paused;
        for (modelwin::ModelFrame* f : {static_cast<modelwin::ModelFrame*>(grid), static_cast<modelwin::ModelFrame*>(plot)})
            if (f) RunningState(f);
        // Pause and resume show the state at once.
        if (grid) grid->Refresh(true, true, true);
    };
    h.stop = [] {
        Model* m = State().model.get();
        // Only the flag is cleared; the play loop reads it between years.
        if (m && m->running) m->running = false;
    };
    h.switchWindow = [w] { SwitchFrom(w); };
    h.focusConsole = [] { Plugin().FocusConsole(); };
    h.setYears = [](int64_t n) { SetYears(n); };
    h.setStep = [](int64_t n) { SetStep(n); };
    h.setHidden = [](bool hidden) { SetHideUpdates(hidden); };
    h.playing = [] { return Playing(); };
    h.mustStopText = [] { return L1(Plugin().Info(kMustStop)); };
    h.closeQuestion = [] { return L1(Plugin().Info(kCloseRun)); };
    h.closeAll = [] { FreeModel(); };
    w->SetHooks(std::move(h));
    const Model* m = State().model.get();
    // The years and step boxes are filled only when a model exists; the hidden flag and running
    // state are set in every case.
    if (m) {
        w->SetYearsBox(m->nYears);
        w->SetStepBox(m->step);
    }
    w->SetHiddenUpdates(State().hideUpdates);
    RunningState(w);
}

}  // namespace

bool Available() { return Plugin().HasDisplay() && CanShowWindows(); }

bool AnyOpen() { return grid || plot; }

// With create false, this only re-prepares windows that already exist and shows nothing. With
// create true, a window whose show flag is false comes up minimised.
void Open(bool create, bool showGrid, bool showPlot) {
    if (!Available()) return;
    if (create) {
        MakeGrid();
        MakePlot();
    }
    if (plot) plot->PrepareSeries();
    if (grid) grid->Prepare();
    if (!create) return;
    ShowWindow(plot, !showPlot);
    ShowWindow(grid, !showGrid);
    if (showGrid) grid->ApplyView();
}

void PlayStarted() {
    for (modelwin::ModelFrame* f : {static_cast<modelwin::ModelFrame*>(grid), static_cast<modelwin::ModelFrame*>(plot)})
        if (f) RunningState(f);
    // The statistics are computed and added once at the start, so the plot holds a point for the
    // state before the first year.
    if (plot && State().model) {
        State().model->ComputeStatistics();
        plot->AddStatistics();
    }
}

void YearDone(bool update, bool last, bool disturbed) {
    const Model* m = State().model.get();
    if (!m) return;
    if (grid) {
        // The progress maximum grows with an overlong play. For example, playYear 120 with nYears
        // 100 gives 120, so the grid's progress never passes its maximum. The plot gets nYears
        // unchanged.
        grid->ShowYear(m->year, m->playYear, m->playYear > m->nYears ? m->playYear : m->nYears);
        grid->Refresh(update, last, disturbed);
    }
    if (plot) {
        plot->ShowYear(m->year, m->playYear, m->nYears);
        // The plot gains a point only in years that update, end or disturb.
        if (update || last || disturbed) plot->AddStatistics();
    }
}

bool BetweenYears() {
    const Model* m = State().model.get();
    if (!m) return false;
    // With no window open, there are no events to pump, so the running flag is returned at once.
    if (!AnyOpen()) return m->running;
    return modelwin::BetweenYears(
        m->running, m->paused, [] { QApplication::processEvents(QEventLoop::AllEvents); },
        [] { QThread::msleep(10); });
}

void PlayEnded(bool endedEarly) {
    for (modelwin::ModelFrame* f : {static_cast<modelwin::ModelFrame*>(grid), static_cast<modelwin::ModelFrame*>(plot)})
        if (f) RunningState(f);
    // The last grid refresh always updates; whether it counts as last depends on endedEarly.
    if (grid) grid->Refresh(true, endedEarly, false);
}

void ShowYears(int32_t years) {
    if (grid) grid->SetYearsBox(years);
    if (plot) plot->SetYearsBox(years);
}

void ShowStep(int32_t step) {
    if (grid) grid->SetStepBox(step);
    if (plot) plot->SetStepBox(step);
}

void ShowHiddenUpdates(bool hidden) {
    if (grid) grid->SetHiddenUpdates(hidden);
    if (plot) plot->SetHiddenUpdates(hidden);
}

void ShowWriteFailure(const std::string& text) {
    // The grid is preferred as the parent. With neither window open, no message is shown.
    QWidget* parent = grid ? static_cast<QWidget*>(grid) : plot;
    if (parent) QMessageBox::critical(parent, parent->windowTitle(), L1(text));
}

bool MayClose() { return !Playing(); }

void CloseAll() {
    if (Playing()) return;
    // Deleted at once, not later: the plug-in may be unloaded next, and the
    // windows' code goes with it. The MDI frame's sub-window goes too.
    for (modelwin::ModelFrame* f : {static_cast<modelwin::ModelFrame*>(grid), static_cast<modelwin::ModelFrame*>(plot)})
        if (f) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) delete sub;
            else delete f;
        }
    // Nulled here as well, so AnyOpen is false at once.
    grid = nullptr;
    plot = nullptr;
}

void LoadTexts(const Catalogue& catalogue) {
    // The catalogues are loaded first, so Retranslate reads the new texts, and windows made later
    // start with them.
    GridTexts().Load(catalogue);
    PlotTexts().Load(catalogue);
    if (grid) grid->Retranslate();
    if (plot) plot->Retranslate();
}

void SaveTexts(Catalogue& catalogue) {
    GridTexts().Save(catalogue);
    PlotTexts().Save(catalogue);
}

void WriteSettings(const std::string& path) {
    if (!grid && !plot) return;
    Catalogue settings;
    // The existing file is loaded first so sections other than the windows' own are written back
    // unchanged.
    modelwin::LoadSettings(path, settings);
    if (grid) grid->WriteOptions(settings);
    if (plot) plot->WriteOptions(settings);
    modelwin::SaveSettings(path, settings);
}

}  // namespace zarn::kelvland::windows
