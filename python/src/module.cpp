// kalvor._kalvor: the native half of the Python package, over Kalvor's C++ interface. The Python
// half (kalvor/__init__.py) turns what a caller passes into flat float64 arrays and error numbers
// into exceptions.
//
// Each formula has an engine of its own. Python threads may share a formula, so its engine is
// taken under a mutex, after the GIL has been released: other Python threads run while it
// evaluates, and a batch spreads over as many threads as it is told.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <kalvor.hpp>

namespace py = pybind11;

namespace {

// A flat, contiguous array of T (writable where T is not const).
template <class T>
std::span<T> Flat(py::array array, const char* name) {
  constexpr bool kWritable = !std::is_const_v<T>;
  const bool fits = array.dtype().is(py::dtype::of<std::remove_const_t<T>>()) && array.ndim() == 1 &&
                    (array.flags() & py::array::c_style) != 0 && (!kWritable || array.writeable());
  if (!fits) throw py::value_error(std::string(name) + ": a flat, contiguous array of the right type is needed");
  T* data;
  if constexpr (kWritable) {
    data = static_cast<T*>(array.mutable_data());
  } else {
    data = static_cast<T*>(array.data());
  }
  return {data, static_cast<std::size_t>(array.shape(0))};
}

class Formula {
 public:
  // The error number of the text or of Y and Z (0: stored).
  Formula(const std::string& text, double y, double z) {
    engine_.SetPresenter({});
    error_ = kalvor::ErrorNumber(engine_.SetForm(1, text, kalvor::Encoding::kUtf8));
    if (error_ == 0) {
      engine_.InsYZ(1, &y, &z);
      error_ = engine_.GetErrNr();
    }
  }

  int error() const { return error_; }

  // One X: its value (0.0 after an error) and error number.
  std::tuple<double, int> One(double x) {
    py::gil_scoped_release unlocked;
    std::lock_guard<std::mutex> lock(mutex_);
    const double value = engine_.CalcForm(1, x);
    return {value, engine_.GetErrNr()};
  }

  // Every X of xs into values and errors (flat arrays of one length); failing X as NaN where asked.
  void Many(const py::array& xs, const py::array& values, const py::array& errors, unsigned threads, bool nan) {
    const std::span<const double> in = Flat<const double>(xs, "x");
    const std::span<double> out = Flat<double>(values, "values");
    const std::span<std::int32_t> numbers = Flat<std::int32_t>(errors, "errors");
    if (out.size() != in.size() || numbers.size() != in.size()) throw py::value_error("arrays of different lengths");
    py::gil_scoped_release unlocked;
    std::lock_guard<std::mutex> lock(mutex_);
    const kalvor::Failed failed = nan ? kalvor::Failed::kNaN : kalvor::Failed::kZero;
    static_cast<void>(engine_.CalcForm(1, in, out, numbers, kalvor::Threads{threads}, failed));
  }

 private:
  kalvor::Engine engine_;
  std::mutex mutex_;
  int error_ = 0;
};

// The linter's findings as (byte offset in the UTF-8 text, code name, text).
std::vector<std::tuple<std::size_t, std::string, std::string>> Lint(const std::string& text) {
  std::vector<std::tuple<std::size_t, std::string, std::string>> found;
  for (const kalvor::Finding& finding : kalvor::Lint(text, kalvor::Encoding::kUtf8)) {
    found.emplace_back(finding.position, std::string(kalvor::LintCodeName(finding.code)), finding.text);
  }
  return found;
}

}  // namespace

PYBIND11_MODULE(_kalvor, m) {
  m.doc() = "The native half of the kalvor package; use the package itself.";
  py::class_<Formula>(m, "Formula")
      .def(py::init<const std::string&, double, double>())
      .def_property_readonly("error", &Formula::error)
      .def("one", &Formula::One)
      .def("many", &Formula::Many);
  m.def("lint", &Lint);
  m.def("error_text", [](int number) { return kalvor::ErrorTextUtf8(number); });
  m.def("value_text", &kalvor::ValueText);
  m.def("available_cores", &kalvor::AvailableCores);
}
