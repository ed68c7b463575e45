#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>

#include "platform/ui/TableViewProtocols.h"
#include "platform/ui/ViewController.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace platform {
class TableViewCell;
class UserDefaults;
}  // namespace platform

// The settings screen: the capture, render and other settings of the settings model
// in three sections. Numbers are edited in place; every other setting opens the
// settings details screen; the other rows open the tutorial video, the store's
// review page, the sharing menu, the feedback mail and the two information screens.
class MorvikSettingsViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit MorvikSettingsViewController(QObject* parent = nullptr);
    ~MorvikSettingsViewController() override;

    // The settings store: the standard one unless another is set before the view loads.
    platform::UserDefaults* userDefaults() const;
    void setUserDefaults(platform::UserDefaults* store);

    // The back button, titled "Home" when the view loads; an opener other than the
    // main menu retitles it after pushing the screen. Its action pops the screen.
    QPushButton* backButton();
    platform::TableView* table() const;
    // The sections of the list, rebuilt from the settings model each time the screen appears.
    const QList<QStringList>& tableKeys() const;
    // The bar with the Done button, shown under the list while a number is typed.
    QToolBar* numberPadBar() const;
    // The number field being edited, on any settings screen; null when none is.
    static QLineEdit* activeField();

    void goBackToMainView();
    bool goBack() override;
    void launchTutorial();
    void launchRating();
    void showShareMenu();
    void sendFeedbackHandler();
    void setupNumberPadBar();
    // The Done button's action (with the button as sender) and the end of a field's
    // editing (with the field): the first makes the active field end its editing, the
    // second bounds and stores the field's number.
    void dismissKeyboard(QObject* sender);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    int numberOfSections(platform::TableView& table) override;
    int numberOfRows(platform::TableView& table, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView& table, const platform::IndexPath& indexPath) override;
    void didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString keyAt(const platform::IndexPath& indexPath) const;
    template <class Cell>
    Cell* dequeueOrLoad(platform::TableView& table, const char* identifier);
    platform::TableViewCell* headerCell(platform::TableView& table, const QString& title);
    platform::TableViewCell* numberCell(platform::TableView& table, const QString& key, const QString& title);
    platform::TableViewCell* stringCell(platform::TableView& table, const QString& key, const QString& title);
    QString valueText(const QString& key) const;
    void openDetails(const QString& key, const QString& title);
    void push(platform::ViewController* screen);
    void hideAppNavigationBar();
    void textFieldDidBeginEditing(QLineEdit* field);
    void textFieldDidEndEditing(QLineEdit* field);

    platform::UserDefaults* m_userDefaults;
    QPointer<platform::TableView> m_table;
    QList<QStringList> m_tableKeys;
    QPointer<QLabel> m_navItem;
    QPointer<QPushButton> m_navBack;
    QPointer<QToolBar> m_numberPadBar;
};
