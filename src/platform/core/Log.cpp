/*
 * Writes each message as an escaped line to standard error, to the log file if one is open, and to
 * every live LogCapture. All of them share one LogState, whose mutex is held for the whole
 * delivery, so lines from different threads neither mix nor arrive in a different order in
 * different places. A LogCapture is only an id into that state; its lines are stored there until
 * its destructor erases them.
 */
#include "platform/core/Log.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <cstdio>
#include <map>

namespace platform {
namespace {

struct LogState {
    QMutex mutex;
    QString path;
    QFile file;
    int nextSinkId = 1;
    std::map<int, QStringList> captures;
};

LogState& state()
{
    // Never destroyed: worker threads may still log while the process exits.
    static LogState* s = new LogState;
    return *s;
}

void qtMessageHandler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    log(message);
}

void appendEscape(QString& out, char32_t code)
{
    out += code < 0x100 ? QStringLiteral("\\x%1").arg(uint(code), 2, 16, QLatin1Char('0'))
                        : QStringLiteral("\\u{%1}").arg(uint(code), 4, 16, QLatin1Char('0'));
}

// Judges a single UTF-16 unit, so every surrogate is refused here; printable() lets valid pairs
// through before asking.
bool printsAsIs(QChar c)
{
    if (c == QLatin1Char('\n') || c == QLatin1Char('\t'))
        return true;
    return c.category() != QChar::Other_Control && !c.isSurrogate() && c != QChar::LineSeparator &&
           c != QChar::ParagraphSeparator;
}

// A message as it may go to a terminal and a file: control characters other than
// line feeds and tabs (escape sequences, carriage returns, NUL, DEL, C1), Unicode line
// separators and broken surrogates become \xNN or \u{NNNN}, so text from files or
// peers carries no raw bytes.
QString printable(const QString& message)
{
    QString out;
    out.reserve(message.size());
    for (qsizetype i = 0; i < message.size(); ++i) {
        const QChar c = message.at(i);
        // A valid pair is copied whole and the index skips its second half; a half without its
        // partner falls through to the escape.
        if (c.isHighSurrogate() && i + 1 < message.size() && message.at(i + 1).isLowSurrogate()) {
            out += c;
            out += message.at(++i);
        } else if (printsAsIs(c)) {
            out += c;
        } else {
            appendEscape(out, c.unicode());
        }
    }
    return out;
}

}  // namespace

void log(const QString& message)
{
    LogState& s = state();
    // Escaping and encoding need no shared state, so they are done before the lock is taken.
    const QString line = printable(message);
    const QByteArray bytes = line.toUtf8() + '\n';
    QMutexLocker lock(&s.mutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    if (s.file.isOpen()) {
        s.file.write(bytes);
        // Flushed per message, so the line has left the process's own buffer if it ends abruptly.
        s.file.flush();
    }
    for (auto& [id, lines] : s.captures)
        lines.append(line);
}

namespace Log {

void setFile(const QString& path)
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    // Closed first, as a QFile cannot take a new name while open. An empty path then simply ends
    // file logging.
    s.file.close();
    s.path = path;
    if (path.isEmpty())
        return;
    s.file.setFileName(path);
    if (!s.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        const QByteArray warning = "Log file not writable: " + path.toUtf8() + '\n';
        // Written directly, because log() would wait for the mutex this function already holds.
        std::fwrite(warning.constData(), 1, size_t(warning.size()), stderr);
    }
}

QString file()
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.path;
}

void installQtMessageHandler()
{
    qInstallMessageHandler(qtMessageHandler);
}

}  // namespace Log

LogCapture::LogCapture()
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    m_sinkId = s.nextSinkId++;
    // Creates the empty entry; log() appends only to entries that exist.
    s.captures[m_sinkId];
}

LogCapture::~LogCapture()
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    s.captures.erase(m_sinkId);
}

QStringList LogCapture::lines() const
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.captures[m_sinkId];
}

// Compares whole lines in their escaped form, not parts of lines.
bool LogCapture::contains(const QString& line) const
{
    return lines().contains(line);
}

int LogCapture::count(const QString& line) const
{
    return int(lines().count(line));
}

void LogCapture::clear()
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    s.captures[m_sinkId].clear();
}

}  // namespace platform
