// Draws the room view's pictures: the robot facing each of the four directions, a
// brick and a mark, as 24-bit bitmaps whose top-left pixel is the background colour.
//
// Each picture is a small scene of boxes, spheres and cylinders seen through the room
// view's own oblique projection, ray-cast with 4 x 4 samples a pixel. A pixel more than
// half covered takes the object's colour, any other the background colour, so the
// pictures have no fringe of background colour around them.
//
// Usage: draw_pictures OUTPUT_FOLDER

#include <QColor>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}
double Dot(V3 a, V3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Normalized(V3 a) {
  return a * (1 / std::sqrt(Dot(a, a)));
}
double Axis(V3 v, int i) {
  return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// The room view's projection, in cells: x to the right, y towards the viewer, z up
// (one cell of height is two levels). The view direction is what projects to nothing.
constexpr double AxisXx = 28.8, AxisYx = -14.4, AxisYy = 19.2, CellHeightPx = 25.0;
const V3 TowardsViewer{1, 2, 2 * AxisYy / CellHeightPx};
const V3 Light = Normalized({-0.25, 0.6, 1.0});

// Colour drawn where nothing is: no object pixel may have it.
constexpr QRgb Background = 0xFFFF00FF;

enum class Kind { Box, Sphere, Cylinder };
enum class Finish { Plain, Brick };

struct Shape {
  Kind kind = Kind::Box;
  V3 low, high;  // box corners
  V3 centre;     // sphere, cylinder
  double radius = 0;
  double half = 0;  // cylinder half length
  int axis = 2;     // cylinder axis: 0 x, 1 y, 2 z
  QColor colour;
  Finish finish = Finish::Plain;
};

Shape Box(V3 low, V3 high, QColor colour, Finish finish = Finish::Plain) {
  Shape s;
  s.kind = Kind::Box;
  s.low = low;
  s.high = high;
  s.colour = colour;
  s.finish = finish;
  return s;
}

Shape Sphere(V3 centre, double radius, QColor colour) {
  Shape s;
  s.kind = Kind::Sphere;
  s.centre = centre;
  s.radius = radius;
  s.colour = colour;
  return s;
}

Shape Cylinder(V3 centre, int axis, double radius, double half, QColor colour) {
  Shape s;
  s.kind = Kind::Cylinder;
  s.centre = centre;
  s.axis = axis;
  s.radius = radius;
  s.half = half;
  s.colour = colour;
  return s;
}

struct Hit {
  double t = -1e300;
  V3 normal;
  V3 point;
  const Shape* shape = nullptr;
};

// The point of the shape nearest the viewer on the ray origin + t * TowardsViewer,
// i.e. the largest t where the ray is inside the shape.
std::optional<Hit> Cast(const Shape& s, V3 origin) {
  const V3 d = TowardsViewer;
  Hit hit;
  hit.shape = &s;
  if (s.kind == Kind::Box) {
    double enter = -1e300, leave = 1e300;
    int leaveAxis = 0;
    for (int i = 0; i < 3; ++i) {
      const double t1 = (Axis(s.low, i) - Axis(origin, i)) / Axis(d, i);
      const double t2 = (Axis(s.high, i) - Axis(origin, i)) / Axis(d, i);
      enter = std::max(enter, std::min(t1, t2));
      if (std::max(t1, t2) < leave) {
        leave = std::max(t1, t2);
        leaveAxis = i;
      }
    }
    if (enter > leave) return std::nullopt;
    hit.t = leave;
    hit.normal = {leaveAxis == 0 ? 1.0 : 0.0, leaveAxis == 1 ? 1.0 : 0.0,
                  leaveAxis == 2 ? 1.0 : 0.0};
  } else if (s.kind == Kind::Sphere) {
    const V3 o = origin - s.centre;
    const double a = Dot(d, d), b = 2 * Dot(o, d), c = Dot(o, o) - s.radius * s.radius;
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return std::nullopt;
    hit.t = (-b + std::sqrt(disc)) / (2 * a);
    hit.normal = Normalized(origin + d * hit.t - s.centre);
  } else {
    const V3 o = origin - s.centre;
    const int k = s.axis;
    auto radial = [k](V3 v) { return V3{k == 0 ? 0 : v.x, k == 1 ? 0 : v.y, k == 2 ? 0 : v.z}; };
    bool found = false;
    // The side.
    const V3 dr = radial(d), orr = radial(o);
    const double a = Dot(dr, dr), b = 2 * Dot(orr, dr), c = Dot(orr, orr) - s.radius * s.radius;
    const double disc = b * b - 4 * a * c;
    if (a > 0 && disc >= 0) {
      const double t = (-b + std::sqrt(disc)) / (2 * a);
      if (std::abs(Axis(o + d * t, k)) <= s.half) {
        hit.t = t;
        hit.normal = Normalized(radial(o + d * t));
        found = true;
      }
    }
    // The cap facing the viewer.
    const double tc = (s.half - Axis(o, k)) / Axis(d, k);
    const V3 pc = radial(o + d * tc);
    if (Dot(pc, pc) <= s.radius * s.radius && (!found || tc > hit.t)) {
      hit.t = tc;
      hit.normal = {k == 0 ? 1.0 : 0.0, k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0};
      found = true;
    }
    if (!found) return std::nullopt;
  }
  hit.point = origin + d * hit.t;
  return hit;
}

QColor Shade(const Hit& hit) {
  QColor base = hit.shape->colour;
  if (hit.shape->finish == Finish::Brick) {
    // Mortar along the edges of every face, so that stacked and neighbouring bricks
    // read as separate bricks.
    const Shape& s = *hit.shape;
    const double mortar = 0.045;
    const double zMortar = 0.04;
    const V3 p = hit.point;
    const bool nearX = p.x - s.low.x < mortar || s.high.x - p.x < mortar;
    const bool nearY = p.y - s.low.y < mortar || s.high.y - p.y < mortar;
    const bool nearZ = p.z - s.low.z < zMortar || s.high.z - p.z < zMortar;
    const bool onFront = hit.normal.y > 0.5, onSide = hit.normal.x > 0.5;
    const bool edge = onFront ? (nearX || nearZ) : onSide ? (nearY || nearZ) : (nearX || nearY);
    if (edge) base = QColor(214, 205, 190);
    // A gentle grain, the same in every picture that is redrawn.
    else {
      const double grain = std::sin(p.x * 91.0 + p.z * 57.0) * std::sin(p.y * 73.0 + p.z * 39.0);
      base = base.lighter(100 + static_cast<int>(grain * 6));
    }
  }
  const double light = 0.52 + 0.48 * std::max(0.0, Dot(hit.normal, Light));
  return QColor::fromRgbF(std::min(1.0, base.redF() * light), std::min(1.0, base.greenF() * light),
                          std::min(1.0, base.blueF() * light));
}

struct Picture {
  int width, height;
  double offsetX, offsetY;  // picture position of cell point (0, 0, 0)
  bool outline;
};

QImage Render(const Picture& pic, const std::vector<Shape>& shapes) {
  constexpr int Samples = 4;
  QImage image(pic.width, pic.height, QImage::Format_RGB888);
  std::vector<bool> covered(static_cast<std::size_t>(pic.width * pic.height));
  for (int py = 0; py < pic.height; ++py) {
    for (int px = 0; px < pic.width; ++px) {
      double r = 0, g = 0, b = 0;
      int hits = 0;
      for (int sy = 0; sy < Samples; ++sy) {
        for (int sx = 0; sx < Samples; ++sx) {
          const double screenX = px + (sx + 0.5) / Samples - pic.offsetX;
          const double screenY = py + (sy + 0.5) / Samples - pic.offsetY;
          const double y = screenY / AxisYy;
          const V3 origin{(screenX - y * AxisYx) / AxisXx, y, 0};
          std::optional<Hit> best;
          for (const Shape& s : shapes) {
            const std::optional<Hit> h = Cast(s, origin);
            if (h && (!best || h->t > best->t)) best = h;
          }
          if (!best) continue;
          const QColor c = Shade(*best);
          r += c.redF();
          g += c.greenF();
          b += c.blueF();
          ++hits;
        }
      }
      const bool inside = hits * 2 > Samples * Samples;
      covered[static_cast<std::size_t>(py * pic.width + px)] = inside;
      image.setPixel(px, py,
                     inside ? QColor::fromRgbF(r / hits, g / hits, b / hits).rgb() : Background);
    }
  }
  auto isCovered = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < pic.width && y < pic.height &&
           covered[static_cast<std::size_t>(y * pic.width + x)];
  };
  for (int y = 0; y < pic.height; ++y) {
    for (int x = 0; x < pic.width; ++x) {
      if (!isCovered(x, y)) continue;
      QColor c = QColor::fromRgb(image.pixel(x, y));
      if (pic.outline && (!isCovered(x - 1, y) || !isCovered(x + 1, y) || !isCovered(x, y - 1) ||
                          !isCovered(x, y + 1))) {
        c = c.darker(260);
      }
      // The background colour belongs to the background alone.
      if ((c.rgb() & 0xFFFFFF) == (Background & 0xFFFFFF)) c.setRed(254);
      image.setPixel(x, y, c.rgb());
    }
  }
  if (covered[0]) std::fprintf(stderr, "warning: top-left pixel is covered\n");
  return image;
}

// The robot facing south (+y), on the top of its square.
std::vector<Shape> Robot() {
  const QColor body(46, 176, 120), metal(208, 212, 222), dark(52, 54, 66);
  const QColor eyeWhite(250, 250, 250), pupil(20, 24, 40), red(226, 48, 48), yellow(255, 204, 40),
      orange(255, 140, 30);
  std::vector<Shape> s;
  // Wheels and body.
  s.push_back(Cylinder({0.22, 0.5, 0.16}, 0, 0.16, 0.06, dark));
  s.push_back(Cylinder({0.78, 0.5, 0.16}, 0, 0.16, 0.06, dark));
  s.push_back(Cylinder({0.155, 0.5, 0.16}, 0, 0.06, 0.01, yellow));
  s.push_back(Cylinder({0.845, 0.5, 0.16}, 0, 0.06, 0.01, yellow));
  s.push_back(Box({0.28, 0.30, 0.12}, {0.72, 0.70, 1.02}, body));
  // A panel with two buttons on the front, a battery on the back.
  s.push_back(Box({0.36, 0.70, 0.42}, {0.64, 0.73, 0.84}, yellow));
  s.push_back(Sphere({0.44, 0.73, 0.63}, 0.045, red));
  s.push_back(Sphere({0.56, 0.73, 0.63}, 0.045, QColor(60, 120, 230)));
  s.push_back(Box({0.34, 0.22, 0.40}, {0.66, 0.30, 0.90}, dark));
  // Arms held out in front, as if carrying a brick: they show the way it faces even
  // from behind.
  s.push_back(Box({0.15, 0.40, 0.74}, {0.26, 0.93, 0.88}, metal));
  s.push_back(Box({0.74, 0.40, 0.74}, {0.85, 0.93, 0.88}, metal));
  s.push_back(Box({0.14, 0.88, 0.70}, {0.27, 0.99, 0.92}, dark));
  s.push_back(Box({0.73, 0.88, 0.70}, {0.86, 0.99, 0.92}, dark));
  // Neck and head.
  s.push_back(Cylinder({0.5, 0.5, 1.07}, 2, 0.08, 0.06, dark));
  s.push_back(Box({0.24, 0.28, 1.12}, {0.76, 0.72, 1.70}, metal));
  // The face: eyes, nose and mouth, so that the way it looks shows from every side.
  s.push_back(Sphere({0.37, 0.72, 1.48}, 0.11, eyeWhite));
  s.push_back(Sphere({0.63, 0.72, 1.48}, 0.11, eyeWhite));
  s.push_back(Sphere({0.37, 0.80, 1.47}, 0.052, pupil));
  s.push_back(Sphere({0.63, 0.80, 1.47}, 0.052, pupil));
  s.push_back(Cylinder({0.5, 0.78, 1.34}, 1, 0.05, 0.08, orange));
  s.push_back(Box({0.38, 0.70, 1.19}, {0.62, 0.74, 1.24}, red));
  // Antenna.
  s.push_back(Cylinder({0.5, 0.5, 1.84}, 2, 0.022, 0.14, dark));
  s.push_back(Sphere({0.5, 0.5, 2.02}, 0.07, red));
  return s;
}

// Stretches a shape about the square's centre: sideways by `across`, upwards by `up`.
Shape Scaled(Shape s, double across, double up) {
  auto scale = [&](V3 p) {
    return V3{0.5 + (p.x - 0.5) * across, 0.5 + (p.y - 0.5) * across, p.z * up};
  };
  s.low = scale(s.low);
  s.high = scale(s.high);
  s.centre = scale(s.centre);
  s.radius *= across;
  s.half *= s.axis == 2 ? up : across;
  return s;
}

// Turns a shape a quarter turn `turns` times about the square's centre, so that a robot
// facing south comes to face west, north and east.
Shape Turned(Shape s, int turns) {
  auto turn = [](V3 p) {  // south (+y) goes to west (-x)
    return V3{0.5 - (p.y - 0.5), 0.5 + (p.x - 0.5), p.z};
  };
  for (int i = 0; i < turns; ++i) {
    if (s.kind == Kind::Box) {
      const V3 a = turn(s.low), b = turn(s.high);
      s.low = {std::min(a.x, b.x), std::min(a.y, b.y), a.z};
      s.high = {std::max(a.x, b.x), std::max(a.y, b.y), b.z};
    } else {
      s.centre = turn(s.centre);
      if (s.axis != 2) s.axis = 1 - s.axis;
    }
  }
  return s;
}

bool Save(const QImage& image, const QString& fileName) {
  if (!image.save(fileName, "BMP")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(fileName));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_pictures OUTPUT_FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]) + "/";
  bool ok = true;

  // The brick: one cell, one level (half a cell) high, its front-left bottom corner on
  // the picture's bottom-left corner.
  const Picture brick{44, 32, -AxisYx, 32 - AxisYy, false};
  ok &= Save(Render(brick, {Box({0, 0, 0}, {1, 1, 0.5}, QColor(190, 66, 42), Finish::Brick)}),
             folder + "tehla.bmp");

  // The mark: a flat red and yellow disc on the top of the square.
  const Picture mark{44, 20, -AxisYx, 20 - AxisYy, false};
  ok &= Save(Render(mark, {Cylinder({0.5, 0.5, 0.015}, 2, 0.36, 0.015, QColor(200, 20, 30)),
                           Cylinder({0.5, 0.5, 0.035}, 2, 0.25, 0.005, QColor(255, 214, 40)),
                           Cylinder({0.5, 0.5, 0.045}, 2, 0.1, 0.005, QColor(200, 20, 30))}),
             folder + "znacka.bmp");

  // The robot: its picture's right edge lies 25 pixels right of its square's
  // front-right corner, which is on the picture's bottom row.
  const int width = 64, height = 84;
  constexpr double RobotAcross = 1.15, RobotUp = 1.25;
  const double cornerX = width - 25, cornerY = height;
  const Picture robot{width, height, cornerX - (AxisXx + AxisYx), cornerY - AxisYy, true};
  for (int direction = 0; direction < 4; ++direction) {
    std::vector<Shape> shapes;
    for (const Shape& s : Robot())
      shapes.push_back(Turned(Scaled(s, RobotAcross, RobotUp), direction));
    ok &= Save(Render(robot, shapes), folder + QString("vozad%1.bmp").arg(direction));
  }
  return ok ? 0 : 1;
}
