#include "plot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "numbers.hpp"

namespace kalvor::cli {
namespace {

// Image size and the plot area inside it, in SVG user units.
constexpr double kWidth = 720, kHeight = 480;  // also written out in SvgPlot
constexpr double kLeft = 88, kRight = 32, kTop = 52, kBottom = 48;
constexpr double kPlotWidth = kWidth - kLeft - kRight, kPlotHeight = kHeight - kTop - kBottom;
constexpr int kTickTarget = 8;       // at most about this many ticks per axis
constexpr double kCharWidth = 7.0;   // a generous width of a label character at font size 12
constexpr double kYLabelRoom = kLeft - 26;  // for the labels left of the value axis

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
  // The next wider spacing (1, 2, 5, 10 times the power of ten) over the same range.
  Ticks Coarser(Range r) const {
    Ticks ticks = *this;
    if (mantissa_ == 10) {
      ticks.mantissa_ = 2;
      ++ticks.exponent_;
    } else {
      ticks.mantissa_ = mantissa_ == 1 ? 2 : mantissa_ == 2 ? 5 : 10;
    }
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
  int exponent() const { return mantissa_ == 10 ? exponent_ + 1 : exponent_; }

 private:
  void Cover(Range r) {
    first_ = static_cast<long long>(std::ceil(r.low / Step()));
    last_ = static_cast<long long>(std::floor(r.high / Step()));
  }

  int exponent_ = 0;
  long long mantissa_ = 1;
  long long first_ = 1, last_ = 0;
};

// `value` with at most `decimals` places, trailing zeros dropped: "0.5", "1", "-2.25".
std::string Trimmed(double value, int decimals) {
  std::string text = FixedText(value + 0.0, std::max(decimals, 0));
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text == "-0" ? "0" : text;
}

// The labels of an axis in one format: plain decimals where they are short enough, else all as
// a mantissa with the same power of ten ("0.5e6", "1e6", "1.5e6").
std::vector<std::string> Labels(const Ticks& ticks) {
  std::vector<std::string> plain, scaled;
  double largest = 0;
  for (long long k = ticks.first(); k <= ticks.last(); ++k) largest = std::max(largest, std::fabs(ticks.At(k)));
  std::size_t longest = 0;
  for (long long k = ticks.first(); k <= ticks.last(); ++k) {
    plain.push_back(Trimmed(ticks.At(k), -ticks.exponent()));
    longest = std::max(longest, plain.back().size());
  }
  if (largest == 0 || (longest <= 9 && largest < 1e7)) return plain;
  const int power = static_cast<int>(std::floor(std::log10(largest)));
  for (long long k = ticks.first(); k <= ticks.last(); ++k) {
    const double mantissa = ticks.At(k) / std::pow(10.0, power);
    const std::string text = Trimmed(mantissa, power - ticks.exponent());
    scaled.push_back(text == "0" ? text : text + "e" + std::to_string(power));
  }
  return scaled;
}

std::size_t Longest(const std::vector<std::string>& labels) {
  std::size_t n = 0;
  for (const std::string& l : labels) n = std::max(n, l.size());
  return n;
}

// The position axis coarsens its ticks until their labels stand apart.
Ticks FittingXTicks(Range r) {
  Ticks ticks(r);
  for (int i = 0; i < 8 && ticks.first() <= ticks.last(); ++i) {
    const double spacing = kPlotWidth * ticks.Step() / 2 / HalfSpan(r);
    if (static_cast<double>(Longest(Labels(ticks))) * kCharWidth + 8 <= spacing) break;
    ticks = ticks.Coarser(r);
  }
  return ticks;
}

// The value axis: every finite value, unless a few lie far outside the rest. Then it spans the
// values between the 2nd and 98th percentiles with some room, and the curve breaks at its edges.
struct ValueAxis {
  Range range;
  Range all;            // of every finite value
  bool clippedLow = false, clippedHigh = false;
};

ValueAxis ValueRange(const Results& results) {
  std::vector<double> finite;
  for (std::size_t i = 0; i < results.values.size(); ++i) {
    if (results.errors[i] == 0 && std::isfinite(results.values[i])) finite.push_back(results.values[i]);
  }
  std::sort(finite.begin(), finite.end());
  ValueAxis axis;
  axis.all = Widened({finite.front(), finite.back()});
  axis.range = axis.all;
  if (finite.size() < 50) return axis;
  const std::size_t n = finite.size();
  const Range inner{finite[n / 50], finite[n - 1 - n / 50]};
  if (!(inner.high > inner.low) || HalfSpan({finite.front(), finite.back()}) <= 4 * HalfSpan(inner)) return axis;
  const double room = HalfSpan(inner) / 5;  // a tenth of the inner span on each side
  axis.range = {std::max(finite.front(), inner.low - room), std::min(finite.back(), inner.high + room)};
  axis.clippedLow = axis.range.low > finite.front();
  axis.clippedHigh = axis.range.high < finite.back();
  return axis;
}

// The value axis widens to whole ticks, so that the curve never touches the frame unlabelled.
Range ToWholeTicks(Range r, const Ticks& ticks) {
  if (ticks.first() > ticks.last()) return r;
  const double step = ticks.Step();
  const Range whole{std::floor(r.low / step) * step, std::ceil(r.high / step) * step};
  return std::isfinite(whole.low) && std::isfinite(whole.high) ? whole : r;
}

bool Drawn(const Results& results, std::size_t i) {
  return results.errors[i] == 0 && std::isfinite(results.values[i]);
}

// The points worth drawing where there are more than twice as many as pixel columns: in each
// column, of every stretch of drawn points, its first, lowest, highest and last, in their order;
// of every stretch of failed points the first, which breaks the curve.
std::vector<std::size_t> Thinned(std::span<const double> xs, const Results& results, Range xRange) {
  std::vector<std::size_t> kept;
  if (xs.size() <= 2 * static_cast<std::size_t>(kPlotWidth)) {
    for (std::size_t i = 0; i < xs.size(); ++i) kept.push_back(i);
    return kept;
  }
  const auto column = [&](std::size_t i) { return static_cast<long>(std::floor(Fraction(xRange, xs[i]) * kPlotWidth)); };
  std::size_t i = 0;
  while (i < xs.size()) {
    if (!Drawn(results, i)) {
      kept.push_back(i);
      while (i < xs.size() && !Drawn(results, i)) ++i;
      continue;
    }
    const long col = column(i);
    std::size_t lowest = i, highest = i, end = i;
    for (; end < xs.size() && Drawn(results, end) && column(end) == col; ++end) {
      if (results.values[end] < results.values[lowest]) lowest = end;
      if (results.values[end] > results.values[highest]) highest = end;
    }
    std::vector<std::size_t> picks{i, lowest, highest, end - 1};
    std::sort(picks.begin(), picks.end());
    picks.erase(std::unique(picks.begin(), picks.end()), picks.end());
    kept.insert(kept.end(), picks.begin(), picks.end());
    i = end;
  }
  return kept;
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

struct Point {
  double x, y;
};

class Canvas {
 public:
  Canvas(Range xs, const ValueAxis& values, const Probe& probe)
      : x_(xs), axis_(values), y_(values.range), xTicks_(FittingXTicks(x_)), yTicks_(y_), probe_(probe) {
    y_ = ToWholeTicks(y_, yTicks_);
    yTicks_ = yTicks_.Within(y_);
    if (axis_.clippedLow) axis_.range.low = y_.low;
    if (axis_.clippedHigh) axis_.range.high = y_.high;
  }

  double Px(double x) const { return kLeft + Fraction(x_, x) * kPlotWidth; }
  double Py(double y) const { return kTop + (1 - Fraction(y_, y)) * kPlotHeight; }

  void Line(double x1, double y1, double x2, double y2, const char* style) {
    svg_ += "<line x1=\"" + Coord(x1) + "\" y1=\"" + Coord(y1) + "\" x2=\"" + Coord(x2) +
            "\" y2=\"" + Coord(y2) + "\" " + style + "/>\n";
  }
  void Text(double x, double y, const char* anchor, std::string_view text, const std::string& extra = "") {
    svg_ += "<text x=\"" + Coord(x) + "\" y=\"" + Coord(y) + "\" text-anchor=\"" + anchor + "\"" +
            extra + ">" + Escaped(text) + "</text>\n";
  }
  void Raw(std::string_view text) { svg_ += text; }

  // Grid line, tick mark and label for every tick of both axes, and the axes' names.
  void Axes() {
    const std::vector<std::string> xLabels = Labels(xTicks_), yLabels = Labels(yTicks_);
    for (long long k = xTicks_.first(); k <= xTicks_.last(); ++k) {
      const double px = Px(xTicks_.At(k));
      Line(px, kTop, px, kTop + kPlotHeight, "stroke=\"#e0e0e0\"");
      Line(px, kTop + kPlotHeight, px, kTop + kPlotHeight + 5, "stroke=\"black\"");
      const std::string& label = xLabels[static_cast<std::size_t>(k - xTicks_.first())];
      // A label that would reach past the image's edge is held inside it.
      const double half = static_cast<double>(label.size()) * kCharWidth / 2;
      const char* anchor = px + half > kWidth ? "end" : px - half < 0 ? "start" : "middle";
      const double at = px + half > kWidth ? kWidth - 2 : px - half < 0 ? 2 : px;
      Text(at, kTop + kPlotHeight + 19, anchor, label);
    }
    for (long long k = yTicks_.first(); k <= yTicks_.last(); ++k) {
      const double py = Py(yTicks_.At(k));
      Line(kLeft, py, kLeft + kPlotWidth, py, "stroke=\"#e0e0e0\"");
      Line(kLeft - 5, py, kLeft, py, "stroke=\"black\"");
      const std::string& label = yLabels[static_cast<std::size_t>(k - yTicks_.first())];
      const double size = std::min(12.0, 12.0 * kYLabelRoom / (static_cast<double>(label.size()) * kCharWidth));
      Text(kLeft - 8, py + 4, "end", label, size < 12 ? " font-size=\"" + Coord(size) + "\"" : "");
    }
    ZeroLines();
    svg_ += "<rect x=\"" + Coord(kLeft) + "\" y=\"" + Coord(kTop) + "\" width=\"" + Coord(kPlotWidth) +
            "\" height=\"" + Coord(kPlotHeight) + "\" fill=\"none\" stroke=\"black\"/>\n";
    Text(kLeft + kPlotWidth / 2, kHeight - 8, "middle", "x", " class=\"axis-label\" font-style=\"italic\"");
    Text(14, kTop + kPlotHeight / 2, "middle", "value",
         " class=\"axis-label\" transform=\"rotate(-90 14 " + Coord(kTop + kPlotHeight / 2) + ")\"");
    Breaks();
  }

  // The curve as one path; every failed or infinite point starts a new piece, and a piece of a
  // single point is drawn as a dot. Where the value axis is clipped, a piece ends at the frame
  // with a mark, and goes on where the curve comes back.
  void Curve(std::span<const double> xs, const Results& results) {
    const std::vector<std::size_t> kept = Thinned(xs, results, x_);
    std::string marks;
    Point last{0.0, 0.0};  // the previous drawn point, inside the axis or not
    bool continues = false;  // whether the curve runs on from `last`
    for (const std::size_t i : kept) {
      if (!Drawn(results, i)) {
        EndPiece();
        continues = false;
        continue;
      }
      const Point p{xs[i], results.values[i]};
      if (continues && Jumps(last, p)) {
        EndPiece();
        continues = false;
      }
      if (!continues) {
        if (Inside(p.y)) Extend(p);
      } else {
        Segment(last, p, marks);
      }
      last = p;
      continues = true;
    }
    EndPiece();
    if (!path_.empty()) {
      svg_ += "<path class=\"curve\" d=\"" + path_ + "\" fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"1.5\"/>\n";
    }
    if (!dots_.empty()) svg_ += "<g fill=\"#1f5fbf\">\n" + dots_ + "</g>\n";
    if (!marks.empty()) svg_ += "<g class=\"clip-mark\" fill=\"#c03020\">\n" + marks + "</g>\n";
  }

  const std::string& svg() const { return svg_; }

 private:
  bool Inside(double y) const { return y >= axis_.range.low && y <= axis_.range.high; }

  // Whether the curve jumps between a and b rather than runs: halving the interval again and
  // again, always into the half with the larger rise, a continuous stretch rises less and less,
  // while a pole or a step keeps its rise (or a point in between fails). Only rises of more
  // than a quarter of the value axis are looked at.
  bool Jumps(Point a, Point b) const {
    const double span = axis_.range.high - axis_.range.low;
    const double rise = std::fabs(b.y - a.y);
    if (!probe_ || !(rise > span / 4)) return false;
    for (int i = 0; i < 48 && a.x != b.x; ++i) {
      const double x = a.x + (b.x - a.x) / 2;
      if (x == a.x || x == b.x) break;
      const std::optional<double> y = probe_(x);
      if (!y || !std::isfinite(*y)) return true;
      const Point m{x, *y};
      if (std::fabs(m.y - a.y) >= std::fabs(b.y - m.y)) b = m;
      else a = m;
    }
    return std::fabs(b.y - a.y) > rise / 2;
  }

  // The part of the segment from a to b that lies inside the value axis.
  void Segment(Point a, Point b, std::string& marks) {
    if (Inside(a.y) && Inside(b.y)) {
      Extend(b);
      return;
    }
    const auto cross = [&](double edge) {
      const double t = (edge - a.y) / (b.y - a.y);
      return Point{a.x + t * (b.x - a.x), edge};
    };
    const auto edgeOf = [&](double y) { return y > axis_.range.high ? axis_.range.high : axis_.range.low; };
    if (Inside(a.y)) {  // leaves
      const Point out = cross(edgeOf(b.y));
      Extend(out);
      marks += Mark(out);
      EndPiece();
    } else if (Inside(b.y)) {  // comes back
      const Point in = cross(edgeOf(a.y));
      marks += Mark(in);
      Extend(in);
      Extend(b);
    }
    // Both outside: from one side of the clipped axis to the other the curve jumps (a pole, as
    // of TAN at 90°) rather than passes, so nothing is drawn between them.
  }

  // A small triangle at the frame, pointing the way the curve went on.
  std::string Mark(Point p) const {
    const double px = Px(p.x), py = Py(p.y), dir = p.y >= axis_.range.high ? -1 : 1;
    return "<path d=\"M" + Coord(px - 4) + " " + Coord(py) + " L" + Coord(px + 4) + " " + Coord(py) + " L" +
           Coord(px) + " " + Coord(py + 6 * dir) + " Z\"/>\n";
  }

  void Extend(Point p) {
    const std::string px = Coord(Px(p.x)), py = Coord(Py(p.y));
    piece_ += (length_++ == 0 ? "M" : " L") + px + " " + py;
    lastX_ = px, lastY_ = py;
  }
  void EndPiece() {
    if (length_ > 1) path_ += (path_.empty() ? "" : " ") + piece_;
    if (length_ == 1) dots_ += "<circle cx=\"" + lastX_ + "\" cy=\"" + lastY_ + "\" r=\"2\"/>\n";
    piece_.clear();
    length_ = 0;
  }

  // Two short strokes across the value axis where it is cut, and a note of how far the values go.
  void Breaks() {
    std::string note;
    const auto stroke = [&](double py) {
      svg_ += "<g class=\"axis-break\" stroke=\"#c03020\" stroke-width=\"1.5\">\n";
      Line(kLeft - 7, py + 2, kLeft + 7, py - 4, "");
      Line(kLeft - 7, py + 6, kLeft + 7, py, "");
      svg_ += "</g>\n";
    };
    if (axis_.clippedHigh) {
      stroke(kTop + 6);
      note += "values up to " + NumberText(axis_.all.high);
    }
    if (axis_.clippedLow) {
      stroke(kTop + kPlotHeight - 8);
      note += (note.empty() ? "values down to " : ", down to ") + NumberText(axis_.all.low);
    }
    if (!note.empty()) Text(kLeft + kPlotWidth, kTop - 6, "end", note + " clipped", " class=\"clip-note\" fill=\"#c03020\"");
  }

  // The lines x = 0 and y = 0, where they fall inside the plot.
  void ZeroLines() {
    if (x_.low < 0 && x_.high > 0) Line(Px(0), kTop, Px(0), kTop + kPlotHeight, "stroke=\"#808080\"");
    if (y_.low < 0 && y_.high > 0) Line(kLeft, Py(0), kLeft + kPlotWidth, Py(0), "stroke=\"#808080\"");
  }

  Range x_;
  ValueAxis axis_;
  Range y_;
  Ticks xTicks_, yTicks_;
  const Probe& probe_;
  std::string svg_, path_, dots_, piece_, lastX_, lastY_;
  std::size_t length_ = 0;
};

}  // namespace

std::string SvgPlot(std::string_view title, std::span<const double> xs, const Results& results, const Probe& probe) {
  const auto [lowest, highest] = std::minmax_element(xs.begin(), xs.end());
  Canvas canvas(Widened({*lowest, *highest}), ValueRange(results), probe);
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
