#pragma once

#include "platform/defaults/UserDefaults.h"

#include <QList>
#include <QString>
#include <QStringList>

// The settings model: the sections and rows of the settings list, the options of
// each setting, the defaults one choice imposes on another, the bounds of typed
// numbers, and the titles and option texts the screens show.
class MorvikSettingsHelper {
public:
    MorvikSettingsHelper() = delete;

    // Registers the "Settings" property list of the bundle as the store's defaults.
    // Returns false, logs why and registers nothing when the list is missing, cannot
    // be read or is not a dictionary.
    static bool registerDefaults(platform::UserDefaults& store = platform::UserDefaults::standard());
    static bool registerDefaultsFromFile(const QString& path,
                                         platform::UserDefaults& store = platform::UserDefaults::standard());

    // Three sections (capture, render, other), each a list of keys whose first key is
    // the section's header row; the capture section has a limit row unless the stored
    // limit mode is "user".
    static QList<QStringList> getCategories(const platform::UserDefaults& store = platform::UserDefaults::standard());

    // The options of a setting, after the header entry "detailheader"; empty for a key
    // without options.
    static QStringList getDetailsForItem(const QString& key);

    // Stores the option chosen for a setting, then applies the defaults that depend on it.
    static void commitOption(const QString& key, const QString& option,
                             platform::UserDefaults& store = platform::UserDefaults::standard());
    // "timer", "frames" and "user" set the limit value to 600, 100 and 0; "milliseconds"
    // raises an interval below 100 to 100. Applied again on every commit.
    static void applyDependentDefaults(const QString& option,
                                       platform::UserDefaults& store = platform::UserDefaults::standard());

    // Longest text a number field takes.
    static constexpr int maxNumberLength = 5;
    static bool acceptsNumberText(const QString& textAfterChange);
    // The number to store for a typed text: its leading integer, at least 1, and for
    // "captureinterval" at least 100 when timeScale is "milliseconds".
    static qint64 boundedNumber(const QString& key, const QString& typedText, const QString& timeScale);

    // Localised title of a row key from "SettingsKeys"; empty when it has none.
    static QString titleForKey(const QString& key);
    // Localised display text of an option from "SettingsDetails"; empty when it has none.
    static QString textForOption(const QString& option);
};
