#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <initializer_list>
#include <utility>

#include "platform/ui/ViewController.h"


// What the gallery's form screens (log-in, sign-up, the uploads) share. Their
// interface files hold a bar ("navBar" with "backButton" and "navItem") and a
// "canvas" drawn for the smallest portrait window; every resize puts the bar across
// the window's top and the canvas, at its portrait (320 x 460) or landscape
// (480 x 300) size, across the middle of the window, where the screen places its
// controls for that shape (placeControls). The text fields are given in order:
// Return moves from one to the next (fieldReturned says what the last does), Escape
// goes back (navigationHeaderTapped), and no field ever takes a line break.
class MorvikFormScreen : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr QSize portraitCanvas{320, 460};
    static constexpr QSize landscapeCanvas{480, 300};
    static constexpr int barHeight = 44;
    // What a form says when the server answered with a failure status.
    static constexpr const char* serverErrorText = "The server had a problem, please try again later";

    QLabel* navItem() const { return m_navItem; }
    QPushButton* backButton() const { return m_backButton; }
    QLabel* subLabel() const { return m_subLabel; }
    QWidget* canvas() const { return m_canvas; }
    const QList<QLineEdit*>& fields() const { return m_fields; }
    // The field being edited, or none.
    QLineEdit* activeField() const { return m_activeField; }

    // The back button and Escape.
    virtual void navigationHeaderTapped() = 0;
    bool goBack() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // A field refuses every change that would leave it longer than `limit`
    // characters, a paste included, as a whole.
    static void limitLength(QLineEdit* field, int limit);
    // Gives each field its placeholder, looked up in the localisation table.
    static void setPlaceholders(std::initializer_list<std::pair<QLineEdit*, const char*>> placeholders);
    // Moves a control of the canvas, keeping every other frame value.
    static void place(QWidget* control, QPoint origin, int width = -1, int height = -1);

protected:
    explicit MorvikFormScreen(const QString& interfaceFile, QObject* parent = nullptr);

    // Called from viewDidLoad with the screen's fields in Return order, its title and
    // sub-title (looked up in the localisation table).
    void setUpForm(const QList<QLineEdit*>& fields, const char* title);
    // Ends the editing of the active field, if any.
    void resignActiveField();
    // Return in the last field; by default the editing ends.
    virtual void lastFieldReturned() { resignActiveField(); }
    // Return in any field, before the focus moves on.
    virtual void fieldReturned(QLineEdit*) {}
    virtual void placeControls(bool portrait) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutForWindow();
    void returnPressed(QLineEdit* field);

    QPointer<QWidget> m_navBar;
    QPointer<QLabel> m_navItem;
    QPointer<QPushButton> m_backButton;
    QPointer<QLabel> m_subLabel;
    QPointer<QWidget> m_canvas;
    QList<QLineEdit*> m_fields;
    QPointer<QLineEdit> m_activeField;
};
