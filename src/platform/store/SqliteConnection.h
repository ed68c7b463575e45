#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/WriteCause.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::store::detail {

// One SQLite connection with its prepared statements, each prepared once and reused.
// A statement serves one query at a time: a second live query of the same SQL gets a
// statement of its own.
class SqliteConnection {
public:
    // Long enough for another connection's commit, short enough to report a store
    // that another program holds locked.
    static constexpr int busyTimeoutMs = 5000;

    // flags are sqlite3_open_v2 flags. None when the file cannot be opened; `cause`
    // then says why, when it is a write the disk refused.
    static std::unique_ptr<SqliteConnection> open(const QString& path, int flags, QString* error,
                                                  WriteCause* cause = nullptr);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs statements that return nothing the caller needs (pragmas, schema).
    bool exec(const QString& sql, QString* error);
    QString errorText() const;
    bool inTransaction() const;
    bool isReadOnly() const;
    // Why the last statement that failed could not write: a full disk (SQLITE_FULL, or
    // ENOSPC under an I/O error), a file or disk that refuses writes (SQLITE_READONLY,
    // EROFS, EACCES), or Unknown.
    WriteCause lastWriteCause() const { return m_lastWriteCause; }

    // Called with the error text when a statement finds the file damaged or not a
    // database, which a check at opening cannot rule out for pages it did not read.
    void setDamageHandler(std::function<void(const QString& reason)> handler);

private:
    friend class Query;
    explicit SqliteConnection(sqlite3* db);
    sqlite3_stmt* take(const QString& sql);
    void giveBack(const QString& sql, sqlite3_stmt* statement);
    void stepFailed(int rc);

    sqlite3* m_db;
    QHash<QString, std::vector<sqlite3_stmt*>> m_idle;  // prepared and not in use, by SQL
    std::vector<sqlite3_stmt*> m_all;
    std::function<void(const QString&)> m_damageHandler;
    WriteCause m_lastWriteCause = WriteCause::Unknown;
};

// One use of a cached statement: bind, step, read columns. The statement is reset
// and given back when the query goes, ready for its next use.
class Query {
public:
    Query(SqliteConnection& connection, const QString& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool isValid() const { return m_statement != nullptr; }
    QString errorText() const { return m_connection.errorText(); }

    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindText(int index, const QString& value);

    // True for a row; false at the end or on an error (then `failed()` is true).
    bool next();
    // Steps a statement that returns no rows; false with the error text on failure.
    bool run(QString* error);
    bool failed() const { return m_failed; }

    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;

private:
    SqliteConnection& m_connection;
    QString m_sql;
    sqlite3_stmt* m_statement;
    std::vector<QByteArray> m_texts;  // bound without copying, so kept until the reset
    bool m_failed = false;
};

}  // namespace platform::store::detail
