#pragma once

#include <QGraphicsEffect>

namespace platform {

// Draws its widget (with its children) scaled about the widget's centre: the widget
// is rendered into a pixmap and that pixmap is painted scaled, so a whole panel
// shrinks and grows as one picture. Layout and input keep the unscaled geometry. A
// scale of 0 draws nothing; a scale of 1 paints the widget directly.
class ScaleEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit ScaleEffect(QObject* parent = nullptr);

    void setScale(double scale);
    double scale() const;

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    double m_scale = 1.0;
};

}  // namespace platform
