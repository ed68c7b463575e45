/*
 * Holds the rules of the settings apart from any screen. Property lists of the bundle supply the
 * defaults and the English texts, while the rows and options are fixed in code. The settings list
 * takes its rows from here and the details screen its options; a choice comes back through
 * commitOption, a typed number through boundedNumber. The functions take the store as an argument
 * and keep no settings themselves; the one shared state is a cache of text lists behind a mutex.
 */
#include "settings/MorvikSettingsHelper.h"

#include "platform/core/Bundle.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/defaults/PropertyList.h"
#include "platform/defaults/ValueConversion.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QVariantMap>
#include <algorithm>

namespace {

const QString plistType = QStringLiteral("plist");

// A text list of the bundle ("SettingsKeys", "SettingsDetails": key -> English text).
QVariantMap loadTextList(const QString& listName)
{
    // A missing or malformed list is logged and ends as an empty map, so each lookup in it gives
    // an empty text instead of an error.
    const QString path = platform::Bundle::pathForResource(listName, plistType);
    if (path.isEmpty()) {
        platform::log(QStringLiteral("Settings texts missing: no %1.plist in %2")
                          .arg(listName, platform::Bundle::resourceRoot()));
        return {};
    }
    const QVariant list = platform::PropertyList::read(path);
    if (list.isValid() && list.typeId() != QMetaType::QVariantMap)
        platform::log(QStringLiteral("Settings texts missing: %1 is not a dictionary").arg(path));
    return list.toMap();
}

// Read once per bundle root; a bundle moved elsewhere (tests) is read afresh.
QString localizedText(const QString& listName, const QString& key)
{
    // Guards the cache below, which is shared by all calls on any thread.
    static QMutex mutex;
    static QHash<QString, QVariantMap> lists;
    QString english;
    {
        QMutexLocker lock(&mutex);
        // The root is part of the key, so the same list name under two roots has two entries.
        const QString cacheKey = platform::Bundle::resourceRoot() + QLatin1Char('|') + listName;
        auto list = lists.find(cacheKey);
        // A failed load is cached too, as an empty map, so its message is logged once per root and
        // not for every row drawn.
        if (list == lists.end())
            list = lists.insert(cacheKey, loadTextList(listName));
        english = list->value(key).toString();
    }
    // The English text itself is the key for the translation, which runs after the lock is
    // released. A missing key stays empty, and callers use that to recognise rows without a title.
    return english.isEmpty() ? QString() : platform::localized(english.toUtf8().constData());
}

}  // namespace

bool MorvikSettingsHelper::registerDefaults(platform::UserDefaults& store)
{
    const QString path = platform::Bundle::pathForResource(QStringLiteral("Settings"), plistType);
    if (path.isEmpty()) {
        platform::log(QStringLiteral("Settings defaults not registered: no Settings.plist in %1")
                          .arg(platform::Bundle::resourceRoot()));
        return false;
    }
    return registerDefaultsFromFile(path, store);
}

bool MorvikSettingsHelper::registerDefaultsFromFile(const QString& path, platform::UserDefaults& store)
{
    const QVariant defaults = platform::PropertyList::read(path);
    // Catches both failures at once, since an unreadable file gives an invalid variant, which is
    // no map either; the message then tells them apart.
    if (defaults.typeId() != QMetaType::QVariantMap) {
        platform::log(QStringLiteral("Settings defaults not registered: %1 %2")
                          .arg(path, defaults.isValid() ? QStringLiteral("is not a dictionary")
                                                        : QStringLiteral("could not be read")));
        return false;
    }
    store.registerDefaults(defaults.toMap());
    return true;
}

// The position of a key is its row number on the screen, and row 0 is drawn as the header, so the
// header key must stay first.
QList<QStringList> MorvikSettingsHelper::getCategories(const platform::UserDefaults& store)
{
    QStringList capture = {QStringLiteral("captureheader"), QStringLiteral("captureinterval"),
                           QStringLiteral("capturetimescale"), QStringLiteral("capturelimitmode")};
    // Any mode other than "user", including none stored, keeps the limit row: the capture section
    // then has 8 entries, otherwise 7.
    if (store.stringForKey(QStringLiteral("capturelimitmode")) != QLatin1String("user"))
        capture << QStringLiteral("capturelimitvalue");
    capture << QStringLiteral("capturedelay") << QStringLiteral("captureresolution")
            << QStringLiteral("capturebrightness");
    const QStringList render = {QStringLiteral("renderheader"), QStringLiteral("renderencoder"),
                                QStringLiteral("renderquality"), QStringLiteral("renderfps"),
                                QStringLiteral("renderending")};
    const QStringList other = {QStringLiteral("otherheader"),   QStringLiteral("othertutorial"),
                               QStringLiteral("otherrate"),     QStringLiteral("othershare"),
                               QStringLiteral("otherfaq"),      QStringLiteral("otherfeedback"),
                               QStringLiteral("otherinfo")};
    return {capture, render, other};
}

QStringList MorvikSettingsHelper::getDetailsForItem(const QString& key)
{
    platform::log(QStringLiteral("Item detail: %1").arg(key));
    static const QHash<QString, QStringList> options = {
        {QStringLiteral("capturetimescale"),
         {QStringLiteral("milliseconds"), QStringLiteral("seconds"), QStringLiteral("minutes")}},
        {QStringLiteral("capturelimitmode"),
         {QStringLiteral("user"), QStringLiteral("timer"), QStringLiteral("frames")}},
        {QStringLiteral("captureresolution"),
         {QStringLiteral("fullsensor"), QStringLiteral("1080p"), QStringLiteral("720p"), QStringLiteral("480p"),
          QStringLiteral("360p")}},
        {QStringLiteral("renderencoder"), {QStringLiteral("mp4"), QStringLiteral("mov")}},
        {QStringLiteral("renderquality"),
         {QStringLiteral("bitratelow"), QStringLiteral("bitratemedium"), QStringLiteral("bitratehigh")}},
        {QStringLiteral("renderending"), {QStringLiteral("enabled"), QStringLiteral("disabled")}},
    };
    // The slider settings and the action rows are not in the table and get an empty list, without
    // even the header. For "renderencoder" the result is "detailheader", "mp4", "mov", so option
    // rows start at 1.
    const auto found = options.constFind(key);
    if (found == options.cend())
        return {};
    return QStringList{QStringLiteral("detailheader")} + found.value();
}

void MorvikSettingsHelper::commitOption(const QString& key, const QString& option, platform::UserDefaults& store)
{
    store.setString(option, key);
    applyDependentDefaults(option, store);
}

// Looks at the option without its setting, which works because none of these four names occurs
// under two settings. A new option reusing one of them would trigger the same change.
void MorvikSettingsHelper::applyDependentDefaults(const QString& option, platform::UserDefaults& store)
{
    const QString limitValue = QStringLiteral("capturelimitvalue");
    // Stored as integers so that the limit remains a number, which the settings list shows in an
    // editable field.
    if (option == QLatin1String("timer"))
        store.setInteger(600, limitValue);
    else if (option == QLatin1String("frames"))
        store.setInteger(100, limitValue);
    else if (option == QLatin1String("user"))
        store.setInteger(0, limitValue);
    else if (option == QLatin1String("milliseconds")
             && store.integerForKey(QStringLiteral("captureinterval")) < 100)
        store.setInteger(100, QStringLiteral("captureinterval"));
}

// Counts characters, not digits, so a sign takes one of the five places.
bool MorvikSettingsHelper::acceptsNumberText(const QString& textAfterChange)
{
    return textAfterChange.size() <= maxNumberLength;
}

// Raises small numbers instead of rejecting them: "0" becomes 1. For "captureinterval", "50"
// becomes 100 in milliseconds but stays 50 in seconds, and "250" is kept in both.
qint64 MorvikSettingsHelper::boundedNumber(const QString& key, const QString& typedText, const QString& timeScale)
{
    const qint64 value = std::max<qint64>(1, platform::integerFromText(typedText));
    if (key == QLatin1String("captureinterval") && timeScale == QLatin1String("milliseconds"))
        return std::max<qint64>(100, value);
    return value;
}

QString MorvikSettingsHelper::titleForKey(const QString& key)
{
    return localizedText(QStringLiteral("SettingsKeys"), key);
}

QString MorvikSettingsHelper::textForOption(const QString& option)
{
    return localizedText(QStringLiteral("SettingsDetails"), option);
}
