// render_icons SVG NAME OUTDIR CONTEXT SIZE...: draws SVG at each SIZE into
// OUTDIR/SIZExSIZE/CONTEXT/NAME.png (the folder layout of an icon theme), so the
// menu and the file manager get sharp pictures at the sizes they ask for.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "Použitie: render_icons SVG NÁZOV PRIEČINOK KONTEXT VEĽKOSŤ...\n");
    return 2;
  }
  // No display is needed: the pictures are drawn into images.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  QSvgRenderer svg(args.at(1));
  if (!svg.isValid()) {
    std::fprintf(stderr, "render_icons: %s nie je platný obrázok SVG\n", argv[1]);
    return 1;
  }
  for (int i = 5; i < args.size(); ++i) {
    bool ok = false;
    const int size = args.at(i).toInt(&ok);
    if (!ok || size < 1) {
      std::fprintf(stderr, "render_icons: zlá veľkosť %s\n", argv[i]);
      return 2;
    }
    const QString folder = QString("%1/%2x%2/%3").arg(args.at(3)).arg(size).arg(args.at(4));
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    const QString file = folder + "/" + args.at(2) + ".png";
    if (!QDir().mkpath(folder) || !image.save(file)) {
      std::fprintf(stderr, "render_icons: nedá sa zapísať %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
