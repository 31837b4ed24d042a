// Draws Corvale's skin, data/skins/corvale-skin.jpg: an 800 x 600 picture
// whose painted panels and buttons sit where the window places its tree,
// introduction, open and close areas and the disc's texts.
// Build and run with tools/render-skin.sh.
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

const QColor kGold(214, 178, 92);
const QColor kFrame(70, 120, 190);

QFont pixelFont(const char* family, int size, bool bold = false) {
    QFont f(QString::fromUtf8(family));
    f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

void panel(QPainter& p, const QRectF& outer, const QString& title) {
    QPainterPath path;
    path.addRoundedRect(outer, 10, 10);
    p.fillPath(path, QColor(6, 18, 38));
    p.setPen(QPen(kFrame, 2));
    p.drawPath(path);
    // Title strip above the content.
    p.setPen(kGold);
    p.setFont(pixelFont("DejaVu Sans", 13, true));
    p.drawText(QRectF(outer.left() + 14, outer.top() + 4, outer.width() - 28, 20),
               Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setPen(QPen(QColor(70, 120, 190, 120), 1));
    p.drawLine(QPointF(outer.left() + 10, outer.top() + 25),
               QPointF(outer.right() - 10, outer.top() + 25));
}

void button(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom,
            const QString& text) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    QPainterPath path;
    path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.fillPath(path, g);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.drawPath(path);
    p.setPen(Qt::white);
    p.setFont(pixelFont("DejaVu Sans", 13, true));
    p.drawText(r, Qt::AlignCenter, text);
}

void disc(QPainter& p, QPointF centre, double radius) {
    QRadialGradient g(centre, radius);
    g.setColorAt(0.0, QColor(230, 236, 250));
    g.setColorAt(0.35, QColor(150, 190, 240));
    g.setColorAt(0.7, QColor(190, 150, 230));
    g.setColorAt(1.0, QColor(90, 130, 200));
    p.setPen(QPen(QColor(255, 255, 255, 160), 1.5));
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(QColor(10, 24, 48));
    p.drawEllipse(centre, radius * 0.18, radius * 0.18);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    for (double f = 0.3; f < 0.95; f += 0.12) p.drawEllipse(centre, radius * f, radius * f);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString target =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("data/skins/corvale-skin.jpg");

    QImage image(800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Night-blue ground with a lighter header band.
    QLinearGradient ground(0, 0, 0, 600);
    ground.setColorAt(0, QColor(16, 38, 74));
    ground.setColorAt(0.25, QColor(10, 26, 54));
    ground.setColorAt(1, QColor(2, 7, 18));
    p.fillRect(image.rect(), ground);
    for (int i = 0; i < 7; ++i) {  // soft diagonal light streaks
        p.setPen(QPen(QColor(120, 170, 255, 14), 40));
        p.drawLine(QPointF(-100 + i * 150, 600), QPointF(250 + i * 150, 0));
    }
    QLinearGradient header(0, 0, 0, 120);
    header.setColorAt(0, QColor(40, 80, 140, 150));
    header.setColorAt(1, QColor(20, 40, 80, 40));
    p.fillRect(QRect(0, 0, 800, 118), header);
    p.setPen(QPen(kGold, 2));
    p.drawLine(0, 118, 800, 118);

    // Discs: a small one left of the disc's name, a large one at the right.
    disc(p, QPointF(64, 52), 38);
    disc(p, QPointF(728, 60), 52);

    // The disc's maker: caption before the text at 263,84.
    p.setPen(kGold);
    p.setFont(pixelFont("DejaVu Sans", 12));
    p.drawText(QRectF(120, 82, 136, 18), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Made by:"));

    // Catalogue panel around the tree at 32,168 (233 x 377).
    panel(p, QRectF(24, 138, 249, 415), QStringLiteral("Catalogue"));
    p.fillRect(QRect(32, 168, 233, 377), Qt::black);

    // Introduction panel around the text at 344,152 (425 x 297).
    panel(p, QRectF(334, 124, 445, 335), QStringLiteral("Introduction"));

    // Open area at 464,481 (102 x 27) and close area at 8,568 (81 x 25).
    button(p, QRectF(464, 481, 102, 27), QColor(70, 170, 110), QColor(20, 100, 60),
           QStringLiteral("Open"));
    button(p, QRectF(8, 568, 81, 25), QColor(190, 70, 70), QColor(120, 25, 25),
           QStringLiteral("Close"));

    // Footer strip with the home page caption before the link at 352,584.
    p.fillRect(QRect(96, 578, 704, 22), QColor(20, 40, 80, 150));
    p.setPen(QPen(kGold, 1));
    p.drawLine(96, 577, 800, 577);
    p.setPen(kGold);
    p.setFont(pixelFont("DejaVu Sans", 12));
    p.drawText(QRectF(200, 582, 144, 18), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Home page:"));
    p.end();

    QImageWriter writer(target, "jpeg");
    writer.setQuality(90);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(target),
                     qPrintable(writer.errorString()));
        return 1;
    }
    std::printf("wrote %s\n", qPrintable(target));
    return 0;
}
