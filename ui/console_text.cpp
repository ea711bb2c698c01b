// console_text.cpp: banner, written commands, dialog filters, console bound.
#include "ui/console_text.h"

#include <algorithm>
#include <cstdint>

namespace zarn {

QStringList BannerLines(const QString& dateTime, const QString& version) {
    const QString stars(52, '*');
    auto framed = [](const QString& text) { return "* " + text.leftJustified(48) + " *"; };
    // Every line is 52 characters: 2 + 48 + 2 framed, 51 + "*" for the title, 1 + 50 + 1 for the
    // blank line; leftJustified pads but does not cut, so a date or version longer than 48 widens
    // its line.
    return {stars,
            QString("*  ZARN").leftJustified(51) + "*",
            framed(dateTime),
            framed("Version: " + version),
            "*" + QString(50, ' ') + "*",
            stars};
}

std::optional<QString> CommandWithPath(const QString& function, const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    for (QChar c : path)
        if (c == '"' || c.unicode() < 32 || c.unicode() > 255) return std::nullopt;
    return ">" + function + "(\"" + path + "\")";
}

QString FunctionForFile(const QString& path) {
    const QString upper = path.toUpper();
    if (upper.endsWith(".ZARN")) return "source";
    if (upper.endsWith(".ZWS")) return "load.workspace";
    return {};
}

QString DialogFilter(const QString& pairs) {
    const QStringList parts = pairs.split('|');
    QStringList filters;
    // Parts are taken in description/pattern pairs; an odd last part is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // The patterns are added only when the description does not already name them: "Text
        // (*.txt)|*.txt" stays "Text (*.txt)".
        const QString described = parts[i].contains("(" + patterns + ")")
                                      ? parts[i]
                                      : parts[i] + " (" + patterns + ")";
        filters << described;
    }
    return filters.join(";;");
}

int SurplusChars(int current, int added) {
    const int64_t total = int64_t(current) + added;
    if (total <= kConsoleMaxChars) return 0;
    // The 64-bit sum cannot overflow; with 3,900,000 held and 200,000 added, the total 4,100,000
    // passes the bound and 350,000 are cut, down to 3,750,000; the cut never exceeds what is held.
    return int(std::min<int64_t>(total - kConsoleKeptChars, current));
}

QStringList PasteLines(const QString& text) {
    QStringList lines = text.split('\n');
    for (QString& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    return lines;
}

}  // namespace zarn
