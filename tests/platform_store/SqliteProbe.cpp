/*
 * Wraps a raw SQLite connection that works on the file without going through the store. Errors
 * become test failures and do not throw, so a test runs on with an empty or zero result.
 */
#include "SqliteProbe.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace store_testing {

SqliteProbe::SqliteProbe(const QString& path)
{
    // A missing file is created, which lets a test begin with a database the store never made.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << sqlite3_errmsg(m_db);
}

SqliteProbe::~SqliteProbe()
{
    sqlite3_close_v2(m_db);
}

// Steps once, so later rows are ignored. The text is copied before the statement is finalized,
// because SQLite's pointer ends with it. A NULL column gives an empty string, just as no row does.
QString SqliteProbe::text(const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    QString result;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(m_db);
        return result;
    }
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    else if (rc != SQLITE_DONE)
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(m_db);
    sqlite3_finalize(statement);
    return result;
}

// No row, NULL and text that is not a number all give 0.
qint64 SqliteProbe::number(const QString& sql)
{
    return text(sql).toLongLong();
}

// Runs several statements separated by semicolons and drops any rows they return.
void SqliteProbe::exec(const QString& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
        ADD_FAILURE() << sql.toStdString() << ": " << (message ? message : "");
    sqlite3_free(message);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened looks the same as an empty one, so callers that compare
    // contents should first check that there are some.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace store_testing
