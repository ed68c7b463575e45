#pragma once

#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class QSettings;

namespace platform {

// The app's settings store: one value per string key, kept in the user's config
// folder ("Morvik/Morvik.conf" under the XDG config home), over a registration
// domain of defaults that lives in memory only and is rebuilt at every launch.
// A stored value always wins over a registered one. Values keep their type across
// runs: an integer stays an integer, the text "24" stays a text.
//
// Reads are safe from any thread. Writes are persisted by the store itself soon
// after they are made and at the latest when the store goes away.
class UserDefaults : public QObject {
    Q_OBJECT

public:
    static UserDefaults& standard();

    // A store of its own in the given file (tools and tests).
    explicit UserDefaults(const QString& filePath);
    ~UserDefaults() override;

    // Adds to the registration domain; a key registered again takes the new value.
    void registerDefaults(const QVariantMap& defaults);

    // The stored value, else the registered one, else an invalid QVariant. Integers
    // come as qlonglong, reals as double.
    QVariant objectForKey(const QString& key) const;
    // Absent values read as 0, the empty text, false or 0.0; see ValueConversion.h.
    qint64 integerForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;

    // Stores a string, number, boolean, date, data, list or dictionary; an invalid
    // value removes the key, any other type is refused with a log line.
    void setObject(const QVariant& value, const QString& key);
    void setInteger(qint64 value, const QString& key);
    void setString(const QString& value, const QString& key);
    void setBool(bool value, const QString& key);
    // Removes the stored value; the registered default, if any, shows again.
    void removeObjectForKey(const QString& key);

signals:
    // After a stored value changed or was removed, on the thread that changed it.
    void changed(const QString& key);

private:
    enum class Location { standard, file };
    UserDefaults(Location location, const QString& filePath);
    void loadStoredValues();

    mutable QReadWriteLock m_lock;
    std::unique_ptr<QSettings> m_settings;  // used under m_lock
    QVariantMap m_stored;
    QVariantMap m_registered;
};

}  // namespace platform
