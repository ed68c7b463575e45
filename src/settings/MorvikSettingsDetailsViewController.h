#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/ui/TableViewProtocols.h"
#include "platform/ui/ViewController.h"
#include "widgets/MorvikAlertProtocol.h"

class MorvikSettingsDetailsCell;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSlider;

namespace platform {
class Stepper;
class TableView;
class TableViewCell;
class UserDefaults;
}  // namespace platform

// Edits one setting of the settings list: its options with a check mark on the stored
// one (a tap on another stores it with the defaults that depend on it and goes back),
// or a slider with a stepper for "renderfps" and "capturebrightness", above a
// description of the setting. Choosing "fullsensor" asks for confirmation first.
class MorvikSettingsDetailsViewController : public platform::ViewController,
                                            public platform::TableViewDataSource,
                                            public platform::TableViewDelegate,
                                            public MorvikAlertProtocol {
    Q_OBJECT
public:
    static constexpr int rowHeight = 44;
    static constexpr int descriptionGap = 15;     // below the option rows
    static constexpr int contentBottomMargin = 10;
    static constexpr int sideMargin = 10;         // the table, the slider and the description
    static constexpr int fullSensorResponse = 1;  // the confirmation's response code

    explicit MorvikSettingsDetailsViewController(QObject* parent = nullptr);
    ~MorvikSettingsDetailsViewController() override;

    // Set by the opener before pushing the screen: the title from "SettingsKeys", the
    // key, and the stored value as text.
    QString settingTitle() const;
    void setSettingTitle(const QString& title);
    QString settingKey() const;
    void setSettingKey(const QString& key);
    QString settingValue() const;
    void setSettingValue(const QString& value);
    platform::UserDefaults* userDefaults() const;
    void setUserDefaults(platform::UserDefaults* store);

    platform::TableView* table() const;
    const QStringList& tableKeys() const;
    // The index of the description of a setting in "TextSettingsDescription".
    static int descriptionIndex(const QString& key);
    QWidget* descriptionView() const;
    // The option chosen on this screen, if any.
    std::optional<QString> chosenOption() const;
    // The check-mark images "SettingsChecked" and "SettingsNotChecked".
    QString checkedImagePath() const;
    QString notCheckedImagePath() const;

    // Stores the chosen option (if any) with its dependent defaults, then goes back.
    void commitChangesHandler();
    // The back button: goes back without storing.
    void cancelChangesHandler();
    bool goBack() override;
    void sliderChangedHandler();
    void stepperChangedHandler();
    // The end of a change of the slider or the stepper: the value is stored.
    void sliderFinishedSliding();
    void stepperFinishedSliding();
    void createSliderBar();
    // The full-sensor answer: button 1 commits, any other undoes the choice.
    void alertDismissedWithResponse(int responseCode, int buttonCode) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The table, the slider bar and the description take the window's width.
    void viewWillLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    int numberOfRows(platform::TableView& table, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView& table, const platform::IndexPath& indexPath) override;
    void didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath) override;

private:
    bool hasSlider() const;
    void loadDescription();
    void placeDescription();
    void mark(MorvikSettingsDetailsCell* cell);
    void askForFullSensor();
    void storeSliderValue(int value);
    void showValue(int value);

    QString m_settingTitle;
    QString m_settingKey;
    QString m_settingValue;
    platform::UserDefaults* m_userDefaults;
    QStringList m_tableKeys;

    QPointer<platform::TableView> m_table;
    QPointer<QLabel> m_navItem;
    QPointer<QPushButton> m_navBack;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QWidget> m_sliderControls;
    QPointer<QSlider> m_slider;
    QPointer<platform::Stepper> m_stepper;
    QPointer<QLineEdit> m_fieldControls;
    QPointer<QWidget> m_descriptionView;

    QString m_checkedImage;
    QString m_notCheckedImage;
    std::optional<QString> m_chosenOption;
    QPointer<MorvikSettingsDetailsCell> m_markedCell;
    std::optional<int> m_storedRow;
};
