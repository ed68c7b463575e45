#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// The system log: one plain line per message, to standard error and, once a file
// is set, appended to that file. Control characters other than line feeds and tabs
// are written as \xNN escapes (\u{NNNN} above U+00FF). Safe to call from any thread.
void log(const QString& message);

namespace Log {
void setFile(const QString& path);
QString file();
// Routes Qt's own qDebug/qWarning output through the same log.
void installQtMessageHandler();
}  // namespace Log

// Collects every line logged while it lives; lets tests read what was said.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    bool contains(const QString& line) const;
    int count(const QString& line) const;
    void clear();

private:
    int m_sinkId;
};

}  // namespace platform
