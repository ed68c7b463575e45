#include "platform/store/StoreFileCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

#include "platform/store/SqliteConnection.h"

namespace platform::store::detail {
namespace {

using State = StoreFileCheck::State;

StoreFileCheck unusable(const QString& error, const QString& path, const QString& reason)
{
    return {State::Unusable, error, path + QStringLiteral(": ") + reason};
}

StoreFileCheck damaged(const QString& path, const QString& reason)
{
    return unusable(damagedStoreError(), path, reason);
}

StoreFileCheck incompatible(const QString& path, const QString& reason)
{
    return unusable(QStringLiteral("The store was made by an incompatible model"), path, reason);
}

// First column of the first row, or the error text in `error`.
bool firstValue(SqliteConnection& db, const QString& sql, QString* value, QString* error)
{
    Query query(db, sql);
    if (query.next()) {
        *value = query.text(0);
        return true;
    }
    *error = query.failed() ? query.errorText() : QStringLiteral("no result");
    return false;
}

QString missingColumn(SqliteConnection& db, const EntityTable& table, QString* error)
{
    Query query(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    query.bindText(1, table.name);
    QStringList present;
    while (query.next())
        present.append(query.text(0));
    if (query.failed()) {
        *error = query.errorText();
        return {};
    }
    if (present.isEmpty())
        return QStringLiteral("no table \"%1\"").arg(table.name);
    for (const QString& column : table.columns) {
        if (!present.contains(column))
            return QStringLiteral("no column \"%1\".\"%2\"").arg(table.name, column);
    }
    return {};
}

quint32 bigEndian(const QByteArray& bytes, int offset, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes[offset + i]);
    return value;
}

// The 100-byte database header, without reading any page: the magic string, a page
// size SQLite can write, and a file at least as long as the header says (SQLite keeps
// that count valid only while the change counter matches the one stored beside it).
// A write-ahead log beside the file may hold pages the file has not got yet.
QString headerFault(const QString& path, bool hasLog)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return QStringLiteral("no database header");
    const quint32 sizeField = bigEndian(header, 16, 2);
    const quint32 pageSize = sizeField == 1 ? 65536 : sizeField;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("page size %1 in the header").arg(sizeField);
    const quint32 pages = bigEndian(header, 28, 4);
    const bool pagesValid = pages != 0 && bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    if (!hasLog && pagesValid && qint64(pages) * pageSize > file.size())
        return QStringLiteral("%1 bytes where the header counts %2 pages of %3").arg(file.size()).arg(pages).arg(pageSize);
    return {};
}

}  // namespace

QString damagedStoreError()
{
    return QStringLiteral("The store file is damaged or is not a store");
}

std::unique_ptr<SqliteConnection> openForReading(const QString& path, QString* error)
{
    // Without a write-ahead log beside it the file alone is the whole store; read as
    // immutable, it gets no locks and no -shm or -wal files made next to it.
    const bool hasLog = QFileInfo::exists(path + QStringLiteral("-wal"));
    const QString name =
        hasLog ? path : QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1");
    return SqliteConnection::open(name, SQLITE_OPEN_READONLY | (hasLog ? 0 : SQLITE_OPEN_URI), error);
}

StoreFileCheck checkStoreFile(const QString& path, const ManagedObjectModel& model,
                              const std::vector<EntityTable>& tables)
{
    const QFileInfo info(path);
    if (!info.exists() || (info.isFile() && info.size() == 0))
        return {State::Empty, {}, {}};
    const bool hasLog = QFileInfo::exists(path + QStringLiteral("-wal"));
    if (const QString fault = headerFault(path, hasLog); !fault.isEmpty())
        return damaged(path, fault);
    QString error;
    auto db = openForReading(path, &error);
    if (!db)
        return unusable(QStringLiteral("The store file could not be opened"), path, error);

    // The schema alone: pages of rows are checked as they are read.
    QString version;
    QString tableCount;
    if (!firstValue(*db, QStringLiteral("PRAGMA user_version"), &version, &error) ||
        !firstValue(*db, QStringLiteral("SELECT COUNT(*) FROM sqlite_schema"), &tableCount, &error))
        return damaged(path, error);
    if (version.toInt() == 0 && tableCount.toInt() == 0)
        return {State::Empty, {}, {}};
    if (version.toInt() != model.version())
        return incompatible(path, QStringLiteral("store version %1, model \"%2\" version %3")
                                      .arg(version, model.name())
                                      .arg(model.version()));
    for (const EntityTable& table : tables) {
        const QString missing = missingColumn(*db, table, &error);
        if (!error.isEmpty())
            return damaged(path, error);
        if (!missing.isEmpty())
            return incompatible(path, missing);
    }
    return {State::Current, {}, {}};
}

}  // namespace platform::store::detail
