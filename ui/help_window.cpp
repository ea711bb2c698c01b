// help_window.cpp: the manual's window: page list, search and browser.
#include "ui/help_window.h"

#include <QDirIterator>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zarn {

namespace {

// Pages come from the Qt resource tree under :/manual/. Spanish copies sit under es/ with the same
// relative path as their English page.
const QString kRoot = QStringLiteral(":/manual/");
const QString kSpanish = QStringLiteral("es/");
const QString kHome = QStringLiteral("README.md");

// SelectCurrent reverses this by cutting "/manual/" from the URL's path.
QUrl PageUrl(const QString& path) { return QUrl(QStringLiteral("qrc:/manual/") + path); }

// The page's first heading, or its file name.
QString TitleOf(const QString& text, const QString& path) {
    // Example: "# Plots\r" gives "Plots", since trimmed drops the CR. A page without a heading
    // falls back to its file name, so "reference/plot.md" gives "plot.md".
    for (const QString& line : text.split('\n'))
        if (line.startsWith(QStringLiteral("# "))) return line.mid(2).trimmed();
    return path.section('/', -1);
}

// Guides first, then the models, then the reference, each group by title.
int GroupOf(const QString& path) {
    // Examples: "README.md" is 0, "install.md" is 1, "models/x.md" is 2, "reference/README.md" is
    // 3, and "reference/plot.md" or any "es/" page is 4.
    if (path == kHome) return 0;
    if (!path.contains('/')) return 1;
    if (path.startsWith(QStringLiteral("models/"))) return 2;
    if (path == QStringLiteral("reference/README.md")) return 3;
    return 4;
}

bool IsNameCharacter(QChar c) { return c.isLetterOrNumber() || c == '.' || c == '_'; }

}  // namespace

QString NameAt(const QString& line, int caret) {
    // The caret is clamped into the line, then the span grows both ways over letters, digits, dots
    // and underscores.
    int begin = std::clamp(caret, 0, int(line.size()));
    int end = begin;
    while (begin > 0 && IsNameCharacter(line[begin - 1])) --begin;
    while (end < line.size() && IsNameCharacter(line[end])) ++end;
    QString name = line.mid(begin, end - begin);
    // A trailing full stop ends a sentence, not a name.
    while (name.endsWith('.')) name.chop(1);
    return name;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("HelpWindow");
    search_ = new QLineEdit(this);
    search_->setObjectName("HelpSearch");
    search_->setClearButtonEnabled(true);
    list_ = new QListWidget(this);
    list_->setObjectName("HelpPages");
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("HelpText");
    browser_->setOpenExternalLinks(true);

    // Back through the pages read, and the first page.
    back_ = new QToolButton(this);
    back_->setObjectName("HelpBack");
    back_->setArrowType(Qt::LeftArrow);
    back_->setEnabled(false);
    home_ = new QToolButton(this);
    home_->setObjectName("HelpHome");
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    // The back button is enabled only while the browser has history to go back to.
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(home_, &QToolButton::clicked, this, &HelpWindow::ShowHome);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(back_);
    buttons->addWidget(home_);
    buttons->addStretch();
    auto* page = new QWidget(this);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addLayout(buttons);
    pageLayout->addWidget(browser_);

    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(search_);
    sideLayout->addWidget(list_);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(side);
    splitter->addWidget(page);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);
    resize(960, 680);

    connect(search_, &QLineEdit::textChanged, this, &HelpWindow::Filter);
    // A row change opens its page. Browser changes reselect the row through SelectCurrent, which
    // blocks the list's signals, so the two never loop.
    connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item) Open(item->data(Qt::UserRole).toString());
    });
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::SelectCurrent);
    connect(browser_, &QTextBrowser::historyChanged, this, &HelpWindow::SelectCurrent);
    // The pages must be loaded before Filter builds the list from them.
    LoadPages();
    Reword();
    Filter({});
}

void HelpWindow::LoadPages() {
    pages_.clear();
    // All .md files are found recursively; unreadable ones are skipped. The text is stored
    // lower-cased for Filter's matching, and the path is kept relative to the root.
    QDirIterator it(kRoot, {QStringLiteral("*.md")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        const QString path = file.mid(kRoot.size());
        pages_.push_back({path, TitleOf(text, path), text.toLower()});
    }
    // Pages are sorted by group, then by title ignoring case.
    std::sort(pages_.begin(), pages_.end(), [](const Page& a, const Page& b) {
        const int ga = GroupOf(a.path), gb = GroupOf(b.path);
        return ga != gb ? ga < gb : a.title.compare(b.title, Qt::CaseInsensitive) < 0;
    });
}

void HelpWindow::SetLanguage(const QString& language) {
    // Only "es", in any case, selects Spanish; any other language means English. No change means
    // no work.
    const bool spanish = language.compare(QStringLiteral("es"), Qt::CaseInsensitive) == 0;
    if (spanish == spanish_) return;
    spanish_ = spanish;
    Reword();
    // The list is rebuilt with the current search, so titles and matches come from the Spanish
    // pages.
    Filter(search_->text());
}

void HelpWindow::Reword() {
    setWindowTitle(spanish_ ? QStringLiteral("Manual de Zarn") : QStringLiteral("Zarn manual"));
    search_->setPlaceholderText(spanish_ ? QStringLiteral("Buscar") : QStringLiteral("Search"));
    home_->setText(spanish_ ? QStringLiteral("Inicio") : QStringLiteral("Home"));
    back_->setToolTip(spanish_ ? QStringLiteral("Atrás") : QStringLiteral("Back"));
}

QString HelpWindow::Localised(const QString& path) const {
    // Falls back to the English path when no Spanish twin exists.
    if (spanish_ && QFile::exists(kRoot + kSpanish + path)) return kSpanish + path;
    return path;
}

void HelpWindow::Filter(const QString& text) {
    // Every word must appear in the title or the text. Example: "plot axis" keeps only pages
    // containing both. An empty search keeps every page.
    const QStringList words = text.toLower().split(' ', Qt::SkipEmptyParts);
    // Blocked, so clearing and refilling the list does not open pages through currentItemChanged.
    const QSignalBlocker block(list_);
    list_->clear();
    for (const Page& page : pages_) {
        // The Spanish twins are reached through their English pages.
        if (page.path.startsWith(kSpanish)) continue;
        const QString shown = Localised(page.path);
        const Page* target = &page;
        // The twin is found by a linear search, and its title is shown and searched in place of
        // the English one.
        if (shown != page.path)
            for (const Page& p : pages_)
                if (p.path == shown) target = &p;
        const bool matches = std::all_of(words.begin(), words.end(), [&](const QString& w) {
            return target->title.toLower().contains(w) || target->text.contains(w);
        });
        if (!matches) continue;
        auto* item = new QListWidgetItem(target->title, list_);
        item->setData(Qt::UserRole, shown);
    }
    SelectCurrent();
}

void HelpWindow::Open(const QString& path) {
    // Setting the source only when it differs keeps a reselected row from reloading the page or
    // adding to history.
    if (browser_->source() != PageUrl(path)) browser_->setSource(PageUrl(path));
}

void HelpWindow::SelectCurrent() {
    const QSignalBlocker block(list_);
    // Example: "qrc:/manual/es/reference/plot.md" gives "es/reference/plot.md". The rows store
    // localised paths, so this matches; with no match, no row stays selected.
    const QString current = browser_->source().path().mid(QStringLiteral("/manual/").size());
    list_->setCurrentItem(nullptr);
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->data(Qt::UserRole).toString() == current) list_->setCurrentRow(i);
}

void HelpWindow::ShowHome() {
    Open(Localised(kHome));
}

bool HelpWindow::ShowFunction(const QString& name) {
    const QString path = QStringLiteral("reference/") + name + QStringLiteral(".md");
    // The page is looked up only among the English reference pages. An empty or unknown name goes
    // into the search box, whose textChanged runs Filter, and the reference index opens instead;
    // the result is false.
    if (name.isEmpty() || !QFile::exists(kRoot + path)) {
        search_->setText(name);
        Open(Localised(QStringLiteral("reference/README.md")));
        return false;
    }
    Open(Localised(path));
    return true;
}

QUrl HelpWindow::currentPage() const { return browser_->source(); }

}  // namespace zarn
