#include "platform/store/StoreFileCheck.h"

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
    return unusable(QStringLiteral("The store file is damaged or is not a store"), path, reason);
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

}  // namespace

StoreFileCheck checkStoreFile(const QString& path, const ManagedObjectModel& model,
                              const std::vector<EntityTable>& tables)
{
    if (!QFileInfo::exists(path))
        return {State::Empty, {}, {}};
    // Without a write-ahead log beside it the file alone is the whole store; read as
    // immutable, it gets no locks and no -shm or -wal files made next to it.
    const bool hasLog = QFileInfo::exists(path + QStringLiteral("-wal"));
    const QString name =
        hasLog ? path : QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1");
    QString error;
    auto db = SqliteConnection::open(name, SQLITE_OPEN_READONLY | (hasLog ? 0 : SQLITE_OPEN_URI), &error);
    if (!db)
        return unusable(QStringLiteral("The store file could not be opened"), path, error);

    QString version;
    QString tableCount;
    QString health;
    if (!firstValue(*db, QStringLiteral("PRAGMA user_version"), &version, &error) ||
        !firstValue(*db, QStringLiteral("SELECT COUNT(*) FROM sqlite_schema"), &tableCount, &error) ||
        !firstValue(*db, QStringLiteral("PRAGMA quick_check(1)"), &health, &error))
        return damaged(path, error);
    if (health != QStringLiteral("ok"))
        return damaged(path, health);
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
