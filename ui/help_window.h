// help_window.h: HelpWindow, the manual: a list of its pages, filtered by a
// search field, beside a browser that renders the Markdown pages and follows
// the links between them. The pages are compiled into the program as
// resources under ":/manual"; a Spanish user reads the Spanish page where one
// exists and the English one otherwise.
#pragma once

#include <QString>
#include <QUrl>
#include <QVector>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QToolButton;

namespace zarn {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Chooses the pages' language ("es" Spanish, anything else English).
    void SetLanguage(const QString& language);
    // The manual's first page.
    void ShowHome();
    // The reference page of a function; false (and the search filled with the
    // name) when it has none.
    bool ShowFunction(const QString& name);
    // Keeps the pages whose title or text holds every word of `text`.
    void Filter(const QString& text);

    QUrl currentPage() const;
    QTextBrowser* browser() const { return browser_; }
    QLineEdit* searchField() const { return search_; }
    QListWidget* pageList() const { return list_; }

private:
    struct Page {
        QString path;  // below ":/manual", as the English page is named
        QString title;
        QString text;  // searched in lower case
    };
    void LoadPages();
    // The page to show for an English page's path: its Spanish twin when wanted and present.
    QString Localised(const QString& path) const;
    void Open(const QString& path);
    void SelectCurrent();
    void Reword();

    bool spanish_ = false;
    QVector<Page> pages_;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* home_ = nullptr;
};

// The function name the caret stands on or just after in `line` (letters,
// digits, "." and "_"), or empty.
QString NameAt(const QString& line, int caret);

}  // namespace zarn
