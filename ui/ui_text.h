// ui_text.h: small helpers the windows share: text crosses from the program's
// Latin-1 to Qt's Unicode here, and actions are made with their component names.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QString>
#include <string>

namespace zarn {

inline QString FromL1(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }
inline std::string ToL1(const QString& s) { return s.toLatin1().toStdString(); }

// An action of `owner` named as the catalogue knows it.
inline QAction* MakeAction(QWidget* owner, const char* name, const QString& text,
                           const QKeySequence& key = {}) {
    auto* a = new QAction(text, owner);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
}

}  // namespace zarn
