#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::store::detail {

// One SQLite connection with its prepared statements, each prepared once and reused.
class SqliteConnection {
public:
    // flags are sqlite3_open_v2 flags. None when the file cannot be opened.
    static std::unique_ptr<SqliteConnection> open(const QString& path, int flags, QString* error);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs statements that return nothing the caller needs (pragmas, schema).
    bool exec(const QString& sql, QString* error);
    QString errorText() const;
    bool inTransaction() const;

private:
    friend class Query;
    explicit SqliteConnection(sqlite3* db);
    sqlite3_stmt* prepared(const QString& sql);

    sqlite3* m_db;
    QHash<QString, sqlite3_stmt*> m_statements;
};

// One use of a cached statement: bind, step, read columns. The statement is reset
// when the query goes, ready for its next use.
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
    sqlite3_stmt* m_statement;
    std::vector<QByteArray> m_texts;  // bound without copying, so kept until the reset
    bool m_failed = false;
};

}  // namespace platform::store::detail
