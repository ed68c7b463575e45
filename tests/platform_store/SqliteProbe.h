#pragma once

#include <QString>

struct sqlite3;

namespace store_testing {

// A plain SQLite connection that looks at a store file from outside the store, as
// another program would.
class SqliteProbe {
public:
    explicit SqliteProbe(const QString& path);
    ~SqliteProbe();
    SqliteProbe(const SqliteProbe&) = delete;
    SqliteProbe& operator=(const SqliteProbe&) = delete;

    // First column of the first row (empty when there is none); an error fails the test.
    QString text(const QString& sql);
    qint64 number(const QString& sql);
    void exec(const QString& sql);

private:
    sqlite3* m_db = nullptr;
};

// The whole file as it is now.
QByteArray fileBytes(const QString& path);

}  // namespace store_testing
