/*
 * Keeps user settings in two layers in memory: stored values, which are also written to a settings
 * file, and registered defaults, which are not. Reads look in the stored layer first. Writes go
 * through setObject() or removeObjectForKey(), which update memory and the QSettings object under
 * one write lock and then emit changed(). QSettings saves the file later from its thread's event
 * loop, and GuardedSettings makes that save take the same lock.
 */
#include "platform/defaults/UserDefaults.h"

#include "platform/core/Log.h"
#include "platform/defaults/StoredValue.h"
#include "platform/defaults/ValueConversion.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSettings>
#include <QThread>

namespace platform {
namespace {

// QSettings saves itself from its thread's event loop; the save must not overlap
// a write made from another thread, so it runs under the store's lock as well.
class GuardedSettings final : public QSettings {
public:
    explicit GuardedSettings(QReadWriteLock& lock)
        : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Morvik"), QStringLiteral("Morvik")),
          m_lock(lock)
    {
    }
    GuardedSettings(QReadWriteLock& lock, const QString& filePath)
        : QSettings(filePath, QSettings::IniFormat), m_lock(lock)
    {
    }

protected:
    bool event(QEvent* event) override
    {
        // Taken for every event, so nobody may hold the lock while sending this object an event
        // directly.
        QWriteLocker locker(&m_lock);
        const bool handled = QSettings::event(event);
        // The status is known only after the base class has tried to save. Later attempts may fail
        // in the same way, so the failure is logged once per object.
        if (event->type() == QEvent::UpdateRequest && status() != QSettings::NoError && !m_failureLogged) {
            log(QStringLiteral("User defaults not saved: %1 is not writable").arg(fileName()));
            m_failureLogged = true;
        }
        return handled;
    }

private:
    QReadWriteLock& m_lock;
    bool m_failureLogged = false;
};

}  // namespace

UserDefaults& UserDefaults::standard()
{
    static UserDefaults store(Location::standard, QString());
    return store;
}

UserDefaults::UserDefaults(const QString& filePath) : UserDefaults(Location::file, filePath) {}

// The lock must stay free in here: moving the settings object to another thread sends it an event,
// and its handler takes the lock.
UserDefaults::UserDefaults(Location location, const QString& filePath)
    : m_settings(location == Location::standard ? std::make_unique<GuardedSettings>(m_lock)
                                                : std::make_unique<GuardedSettings>(m_lock, filePath))
{
    // The file is written from the event loop of the thread the settings object
    // belongs to; a store first touched from a worker thread must still be saved.
    if (QCoreApplication* app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
        m_settings->moveToThread(app->thread());
    loadStoredValues();
}

UserDefaults::~UserDefaults() = default;

// An entry "integer:5" loads as the number 5, while a bare "5" loads as text. The file entry
// itself is left as it is until the key is next set or removed.
void UserDefaults::loadStoredValues()
{
    for (const QString& key : m_settings->allKeys()) {
        const QVariant raw = m_settings->value(key);
        const std::optional<QVariant> value =
            raw.typeId() == QMetaType::QString ? StoredValue::decode(raw.toString()) : std::nullopt;
        if (value) {
            m_stored.insert(key, *value);
            continue;
        }
        // Hand-edited or foreign entries are kept as the text they hold, never dropped.
        const QString text = raw.typeId() == QMetaType::QStringList ? raw.toStringList().join(QStringLiteral(", "))
                                                                     : raw.toString();
        log(QStringLiteral("User defaults: value of \"%1\" in %2 has no type, read as the text \"%3\"")
                .arg(key, m_settings->fileName(), text));
        m_stored.insert(key, text);
    }
}

// Defaults live in memory only and have to be registered again in each run. Registering a key
// twice keeps the later value, and changed() is not emitted.
void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    QWriteLocker lock(&m_lock);
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        const QVariant value = StoredValue::normalized(it.value());
        if (value.isValid())
            m_registered.insert(it.key(), value);
        else
            log(QStringLiteral("User defaults: default of \"%1\" has an unsupported type %2, not registered")
                    .arg(it.key(), QString::fromLatin1(it.value().typeName())));
    }
}

// Returns a copy made under the lock, or an invalid QVariant when neither layer has the key.
QVariant UserDefaults::objectForKey(const QString& key) const
{
    QReadLocker lock(&m_lock);
    const auto stored = m_stored.constFind(key);
    if (stored != m_stored.cend())
        return stored.value();
    return m_registered.value(key);
}

// The typed getters convert their own copy after the lock is released; an absent key reaches the
// conversion as an invalid QVariant.
qint64 UserDefaults::integerForKey(const QString& key) const
{
    return integerValue(objectForKey(key));
}

QString UserDefaults::stringForKey(const QString& key) const
{
    return stringValue(objectForKey(key));
}

bool UserDefaults::boolForKey(const QString& key) const
{
    return boolValue(objectForKey(key));
}

double UserDefaults::doubleForKey(const QString& key) const
{
    return doubleValue(objectForKey(key));
}

void UserDefaults::setObject(const QVariant& value, const QString& key)
{
    if (key.isEmpty()) {
        log(QStringLiteral("User defaults: a value without a key is not stored"));
        return;
    }
    // Setting an invalid value means removal, so the registered default shows again.
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    const QVariant normal = StoredValue::normalized(value);
    // The previous value of the key stays in place when the new one is refused.
    if (!normal.isValid()) {
        log(QStringLiteral("User defaults: value for \"%1\" has an unsupported type %2, not stored")
                .arg(key, QString::fromLatin1(value.typeName())));
        return;
    }
    {
        QWriteLocker lock(&m_lock);
        m_stored.insert(key, normal);
        // Only hands the text to QSettings; the file is written later. Both updates share the
        // lock, so no save or read can fall between them.
        m_settings->setValue(key, StoredValue::encode(normal));
    }
    // Emitted after the lock is released, so a directly connected slot can use the store without
    // waiting on this thread's own lock. It is sent even when the value is the same as before.
    emit changed(key);
}

void UserDefaults::setInteger(qint64 value, const QString& key)
{
    setObject(QVariant(qlonglong(value)), key);
}

void UserDefaults::setString(const QString& value, const QString& key)
{
    setObject(QVariant(value), key);
}

void UserDefaults::setBool(bool value, const QString& key)
{
    setObject(QVariant(value), key);
}

// Removes the stored value only; a registered default for the key stays and is what reads return
// from then on. changed() is emitted even if nothing was stored.
void UserDefaults::removeObjectForKey(const QString& key)
{
    if (key.isEmpty())
        return;  // QSettings would take it for every key
    {
        QWriteLocker lock(&m_lock);
        m_stored.remove(key);
        m_settings->remove(key);
    }
    emit changed(key);
}

}  // namespace platform
