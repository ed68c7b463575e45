/*
 * Opens SQLite databases and runs SQL on them through prepared statements cached by their text. A
 * Query takes a statement when it is made, binds and steps it, and gives it back when it goes, so
 * it must end before its connection does. Failures from exec, from preparing and from stepping all
 * pass through stepFailed, which records the write cause and reports damage. Connections are
 * opened without SQLite's own mutex, so a connection and its queries must not be used by two
 * threads at once.
 */
#include "platform/store/SqliteConnection.h"

#include <sqlite3.h>

namespace platform::store::detail {
namespace {

// The cause of a failed result code; the system's error number tells for the codes
// SQLite gives a failed file operation.
WriteCause writeCauseOf(sqlite3* db, int rc)
{
    // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778 (0x30A),
    // which gives 10, SQLITE_IOERR.
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return WriteCause::NoSpace;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return WriteCause::ReadOnly;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return db ? writeCauseForErrno(sqlite3_system_errno(db)) : WriteCause::Unknown;
    default:
        return WriteCause::Unknown;
    }
}

}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString& path, int flags, QString* error,
                                                         WriteCause* cause)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // Cause and message are both read from the handle, so they are taken before it is closed.
        if (cause)
            *cause = writeCauseOf(db, rc);
        if (error)
            *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        // A failed open usually still yields a handle that must be released; closing null does
        // nothing.
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(db));
}

SqliteConnection::SqliteConnection(sqlite3* db) : m_db(db) {}

SqliteConnection::~SqliteConnection()
{
    // m_all holds idle and lent statements alike. One left unfinalized would keep the database
    // open behind sqlite3_close_v2.
    for (sqlite3_stmt* statement : m_all)
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

bool SqliteConnection::exec(const QString& sql, QString* error)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return true;
    // The text is taken before stepFailed, whose handler might use the connection and change its
    // last error.
    if (error)
        *error = message ? QString::fromUtf8(message) : errorText();
    sqlite3_free(message);
    stepFailed(rc);
    return false;
}

QString SqliteConnection::errorText() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

bool SqliteConnection::inTransaction() const
{
    // Autocommit is off from BEGIN to COMMIT or ROLLBACK. SQLite may roll back by itself after
    // some errors, such as a full disk, and this then turns false.
    return sqlite3_get_autocommit(m_db) == 0;
}

bool SqliteConnection::isReadOnly() const
{
    return sqlite3_db_readonly(m_db, "main") == 1;
}

void SqliteConnection::setDamageHandler(std::function<void(const QString& reason)> handler)
{
    m_damageHandler = std::move(handler);
}

sqlite3_stmt* SqliteConnection::take(const QString& sql)
{
    m_lastWriteCause = WriteCause::Unknown;  // each statement tells its own
    std::vector<sqlite3_stmt*>& idle = m_idle[sql];
    if (!idle.empty()) {
        sqlite3_stmt* statement = idle.back();
        idle.pop_back();
        return statement;
    }
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr);
    if (rc != SQLITE_OK) {
        stepFailed(rc);
        return nullptr;
    }
    m_all.push_back(statement);
    return statement;
}

void SqliteConnection::giveBack(const QString& sql, sqlite3_stmt* statement)
{
    // The reset ends a read that stopped before its last row, which would otherwise keep its
    // transaction open. Its result only repeats an error that next() has reported.
    sqlite3_reset(statement);
    // Drops the pointers into the query's m_texts, which are freed right after this call.
    sqlite3_clear_bindings(statement);
    m_idle[sql].push_back(statement);
}

void SqliteConnection::stepFailed(int rc)
{
    m_lastWriteCause = writeCauseOf(m_db, rc);
    const int primary = rc & 0xff;
    if ((primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) && m_damageHandler)
        m_damageHandler(errorText());
}

Query::Query(SqliteConnection& connection, const QString& sql)
    : m_connection(connection), m_sql(sql), m_statement(connection.take(sql))
{
    // A statement that could not be prepared counts as a failed query, so next() and run() report
    // it without stepping.
    m_failed = m_statement == nullptr;
}

Query::~Query()
{
    if (m_statement)
        m_connection.giveBack(m_sql, m_statement);
}

// Parameter indexes start at 1, column indexes at 0.
void Query::bindNull(int index)
{
    sqlite3_bind_null(m_statement, index);
}

void Query::bindInt64(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

void Query::bindDouble(int index, double value)
{
    sqlite3_bind_double(m_statement, index, value);
}

void Query::bindText(int index, const QString& value)
{
    // Growing the vector moves the QByteArray objects but not their character data, so pointers
    // bound earlier stay valid.
    m_texts.push_back(value.toUtf8());
    sqlite3_bind_text(m_statement, index, m_texts.back().constData(), int(m_texts.back().size()), nullptr);
}

bool Query::next()
{
    // A failure is final, but the end is not: stepping again after SQLITE_DONE starts the
    // statement over, so callers stop at the first false.
    if (m_failed)
        return false;
    const int rc = sqlite3_step(m_statement);
    m_failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
    if (m_failed)
        m_connection.stepFailed(rc);
    return rc == SQLITE_ROW;
}

bool Query::run(QString* error)
{
    next();
    if (m_failed && error)
        *error = errorText();
    return !m_failed;
}

// Ask this before reading the column in another type, since a conversion leaves the reported type
// undefined. A NULL reads as 0 through int64().
bool Query::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 Query::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Query::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString Query::text(int column) const
{
    // The text is fetched before its size, because that call may convert the value and the byte
    // count must be that of the UTF-8 form.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

}  // namespace platform::store::detail
