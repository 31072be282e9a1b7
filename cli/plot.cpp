#include "plot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "numbers.hpp"

namespace kalvor::cli {
namespace {

// Image size and the plot area inside it, in SVG user units.
constexpr double kWidth = 720, kHeight = 480;  // also written out in SvgPlot
constexpr double kLeft = 88, kRight = 24, kTop = 52, kBottom = 48;
constexpr double kPlotWidth = kWidth - kLeft - kRight, kPlotHeight = kHeight - kTop - kBottom;
constexpr int kTickTarget = 8;  // at most about this many ticks per axis

struct Range {
  double low, high;
};

// Half of high - low: halves stay finite for values near the limits of a double.
double HalfSpan(Range r) { return r.high / 2 - r.low / 2; }

// Where `value` lies in the range, from 0 at low to 1 at high.
double Fraction(Range r, double value) { return (value / 2 - r.low / 2) / HalfSpan(r); }

// A range of zero width (one point, or a constant) gets room around it.
Range Widened(Range r) {
  if (r.high > r.low) return r;
  const double pad = r.low == 0.0 ? 1.0 : std::fabs(r.low) / 10;
  return {r.low - pad, r.high + pad};
}

// Ticks at the multiples of 1, 2 or 5 times a power of ten that fall inside the range. A tick
// is computed as an integer divided (or multiplied) by a power of ten, so that it is the double
// nearest its decimal and its label reads "0.3", not "0.30000000000000004".
class Ticks {
 public:
  explicit Ticks(Range r) {
    const double raw = HalfSpan(r) / (kTickTarget / 2.0);
    if (!(raw > 0) || !std::isfinite(raw)) return;  // a span too small to divide: no ticks
    exponent_ = static_cast<int>(std::floor(std::log10(raw)));
    const double fraction = raw / std::pow(10.0, exponent_);
    mantissa_ = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
    Cover(r);
  }
  // The same spacing over another range.
  Ticks Within(Range r) const {
    Ticks ticks = *this;
    if (first_ <= last_) ticks.Cover(r);
    return ticks;
  }
  double Step() const { return At(1); }
  double At(long long k) const {
    const double units = static_cast<double>(k * mantissa_);
    return exponent_ < 0 ? units / std::pow(10.0, -exponent_) : units * std::pow(10.0, exponent_);
  }
  long long first() const { return first_; }
  long long last() const { return last_; }

 private:
  void Cover(Range r) {
    first_ = static_cast<long long>(std::ceil(r.low / Step()));
    last_ = static_cast<long long>(std::floor(r.high / Step()));
  }

  int exponent_ = 0;
  long long mantissa_ = 1;
  long long first_ = 1, last_ = 0;
};

// The finite values of the points that did not fail.
Range ValueRange(const Results& results) {
  Range r{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (std::size_t i = 0; i < results.values.size(); ++i) {
    if (results.errors[i] != 0 || !std::isfinite(results.values[i])) continue;
    r.low = std::min(r.low, results.values[i]);
    r.high = std::max(r.high, results.values[i]);
  }
  return Widened(r);
}

// The value axis widens to whole ticks, so that the curve never touches the frame unlabelled.
Range ToWholeTicks(Range r, const Ticks& ticks) {
  if (ticks.first() > ticks.last()) return r;
  const double step = ticks.Step();
  const Range whole{std::floor(r.low / step) * step, std::ceil(r.high / step) * step};
  return std::isfinite(whole.low) && std::isfinite(whole.high) ? whole : r;
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Coord(double value) { return FixedText(value, 2); }

class Canvas {
 public:
  Canvas(Range xs, Range values) : x_(xs), y_(values), xTicks_(x_), yTicks_(y_) {
    y_ = ToWholeTicks(y_, yTicks_);
    yTicks_ = yTicks_.Within(y_);
  }

  double Px(double x) const { return kLeft + Fraction(x_, x) * kPlotWidth; }
  double Py(double y) const { return kTop + (1 - Fraction(y_, y)) * kPlotHeight; }

  void Line(double x1, double y1, double x2, double y2, const char* style) {
    svg_ += "<line x1=\"" + Coord(x1) + "\" y1=\"" + Coord(y1) + "\" x2=\"" + Coord(x2) +
            "\" y2=\"" + Coord(y2) + "\" " + style + "/>\n";
  }
  void Text(double x, double y, const char* anchor, std::string_view text, const char* extra = "") {
    svg_ += "<text x=\"" + Coord(x) + "\" y=\"" + Coord(y) + "\" text-anchor=\"" + anchor + "\"" +
            extra + ">" + Escaped(text) + "</text>\n";
  }
  void Raw(std::string_view text) { svg_ += text; }

  // Grid line, tick mark and label for every tick of both axes.
  void Axes() {
    for (long long k = xTicks_.first(); k <= xTicks_.last(); ++k) {
      const double px = Px(xTicks_.At(k));
      Line(px, kTop, px, kTop + kPlotHeight, "stroke=\"#e0e0e0\"");
      Line(px, kTop + kPlotHeight, px, kTop + kPlotHeight + 5, "stroke=\"black\"");
      Text(px, kTop + kPlotHeight + 19, "middle", NumberText(xTicks_.At(k)));
    }
    for (long long k = yTicks_.first(); k <= yTicks_.last(); ++k) {
      const double py = Py(yTicks_.At(k));
      Line(kLeft, py, kLeft + kPlotWidth, py, "stroke=\"#e0e0e0\"");
      Line(kLeft - 5, py, kLeft, py, "stroke=\"black\"");
      Text(kLeft - 8, py + 4, "end", NumberText(yTicks_.At(k)));
    }
    ZeroLines();
    svg_ += "<rect x=\"" + Coord(kLeft) + "\" y=\"" + Coord(kTop) + "\" width=\"" + Coord(kPlotWidth) +
            "\" height=\"" + Coord(kPlotHeight) + "\" fill=\"none\" stroke=\"black\"/>\n";
    Text(kLeft + kPlotWidth / 2, kHeight - 8, "middle", "x", " font-style=\"italic\"");
  }

  // The curve as one path; every failed or infinite point starts a new piece, and a piece of a
  // single point is drawn as a dot.
  void Curve(std::span<const double> xs, const Results& results) {
    std::string path, dots, piece, px, py;
    std::size_t length = 0;
    auto endPiece = [&] {
      if (length > 1) path += (path.empty() ? "" : " ") + piece;
      if (length == 1) dots += "<circle cx=\"" + px + "\" cy=\"" + py + "\" r=\"2\"/>\n";
      piece.clear();
      length = 0;
    };
    for (std::size_t i = 0; i < xs.size(); ++i) {
      if (results.errors[i] != 0 || !std::isfinite(results.values[i])) {
        endPiece();
        continue;
      }
      px = Coord(Px(xs[i]));
      py = Coord(Py(results.values[i]));
      piece += (length++ == 0 ? "M" : " L") + px + " " + py;
    }
    endPiece();
    if (!path.empty()) {
      svg_ += "<path d=\"" + path + "\" fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"1.5\"/>\n";
    }
    if (!dots.empty()) svg_ += "<g fill=\"#1f5fbf\">\n" + dots + "</g>\n";
  }

  const std::string& svg() const { return svg_; }

 private:
  // The lines x = 0 and y = 0, where they fall inside the plot.
  void ZeroLines() {
    if (x_.low < 0 && x_.high > 0) Line(Px(0), kTop, Px(0), kTop + kPlotHeight, "stroke=\"#808080\"");
    if (y_.low < 0 && y_.high > 0) Line(kLeft, Py(0), kLeft + kPlotWidth, Py(0), "stroke=\"#808080\"");
  }

  Range x_, y_;
  Ticks xTicks_, yTicks_;
  std::string svg_;
};

}  // namespace

std::string SvgPlot(std::string_view title, std::span<const double> xs, const Results& results) {
  const auto [lowest, highest] = std::minmax_element(xs.begin(), xs.end());
  Canvas canvas(Widened({*lowest, *highest}), ValueRange(results));
  canvas.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  canvas.Raw("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"480\" "
             "viewBox=\"0 0 720 480\" font-family=\"sans-serif\" font-size=\"12\">\n");
  canvas.Raw("<title>" + Escaped(title) + "</title>\n");
  canvas.Raw("<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n");
  canvas.Text(kWidth / 2, 30, "middle", title, " font-size=\"16\"");
  canvas.Axes();
  canvas.Curve(xs, results);
  canvas.Raw("</svg>\n");
  return canvas.svg();
}

}  // namespace kalvor::cli
