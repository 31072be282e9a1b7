// Kalvor inside SQLite: a loadable extension over Kalvor's C++ interface with two SQL functions,
//
//   kalvor(formula, x [, y [, z]])        the value, or NULL where the formula is refused or X fails
//                                         (and for a NaN value, which SQLite does not have)
//   kalvor_error(formula, x [, y [, z]])  the error number, 0 for none
//
// Formulas are UTF-8 texts ("°" as typed); Y and Z are 0 where not given. A NULL argument gives
// NULL; an X, Y or Z that is no number is an SQL error. Each connection keeps its most recently
// used formulas stored (an engine each, Y and Z inserted again only when they change), shared by
// both functions, so a query over many rows stores each formula once.
#include <sqlite3ext.h>

#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

#include <kalvor.hpp>

SQLITE_EXTENSION_INIT1

namespace {

// One stored formula: its engine, the refusal's error number, the Y and Z inserted last.
struct Stored {
  std::string text;
  kalvor::Engine engine;
  int refusal = 0;
  bool inserted = false;
  double y = 0.0;
  double z = 0.0;
};

// The formulas of one connection, the most recently used first.
class Cache {
 public:
  static constexpr std::size_t kCapacity = 128;

  Stored& Get(std::string_view text) {
    if (const auto found = index_.find(text); found != index_.end()) {
      order_.splice(order_.begin(), order_, found->second);
      return *order_.front();
    }
    if (order_.size() == kCapacity) {
      index_.erase(order_.back()->text);
      order_.pop_back();
    }
    auto stored = std::make_unique<Stored>();
    stored->text.assign(text);
    stored->engine.SetPresenter({});
    stored->refusal = kalvor::ErrorNumber(stored->engine.SetForm(1, stored->text, kalvor::Encoding::kUtf8));
    order_.push_front(std::move(stored));
    index_.emplace(order_.front()->text, order_.begin());
    return *order_.front();
  }

 private:
  std::list<std::unique_ptr<Stored>> order_;
  std::unordered_map<std::string_view, std::list<std::unique_ptr<Stored>>::iterator> index_;
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The number an argument holds: an integer or a real, or a text that reads as one.
bool Number(sqlite3_value* value, double* number) {
  const int type = sqlite3_value_numeric_type(value);
  if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return false;
  *number = sqlite3_value_double(value);
  return true;
}

// Evaluates the call's formula; false where the result is NULL (a NULL argument or an SQL error).
bool Evaluate(sqlite3_context* context, int argc, sqlite3_value** argv, double* value, int* error) {
  for (int i = 0; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
      sqlite3_result_null(context);
      return false;
    }
  }
  double numbers[3] = {0.0, 0.0, 0.0};  // X, Y, Z
  for (int i = 1; i < argc; ++i) {
    if (!Number(argv[i], &numbers[i - 1])) {
      static const char* const kMessages[] = {"kalvor: X is no number", "kalvor: Y is no number",
                                              "kalvor: Z is no number"};
      sqlite3_result_error(context, kMessages[i - 1], -1);
      return false;
    }
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  if (text == nullptr) {
    sqlite3_result_error_nomem(context);
    return false;
  }
  try {
    Cache& cache = **static_cast<std::shared_ptr<Cache>*>(sqlite3_user_data(context));
    Stored& stored = cache.Get({text, static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))});
    if (stored.refusal != 0) {
      *error = stored.refusal;
      return true;
    }
    double y = numbers[1], z = numbers[2];
    if (!stored.inserted || !SameBits(y, stored.y) || !SameBits(z, stored.z)) {
      stored.engine.InsYZ(1, &y, &z);
      if (const int failed = stored.engine.GetErrNr(); failed != 0) {
        stored.inserted = false;
        *error = failed;
        return true;
      }
      stored.inserted = true;
      stored.y = numbers[1];
      stored.z = numbers[2];
    }
    *value = stored.engine.CalcForm(1, numbers[0]);
    *error = stored.engine.GetErrNr();
    return true;
  } catch (...) {
    sqlite3_result_error_nomem(context);
    return false;
  }
}

void Value(sqlite3_context* context, int argc, sqlite3_value** argv) {
  double value = 0.0;
  int error = 0;
  if (!Evaluate(context, argc, argv, &value, &error)) return;
  if (error != 0) {
    sqlite3_result_null(context);
  } else {
    sqlite3_result_double(context, value);
  }
}

void ErrorNumber(sqlite3_context* context, int argc, sqlite3_value** argv) {
  double value = 0.0;
  int error = 0;
  if (Evaluate(context, argc, argv, &value, &error)) sqlite3_result_int(context, error);
}

// Each function holds a share of its connection's cache, which SQLite lets go when the connection
// closes.
void LetGo(void* share) { delete static_cast<std::shared_ptr<Cache>*>(share); }

}  // namespace

// The entry SQLite finds for a file named kalvor.so (`.load ./kalvor`, load_extension('kalvor')).
extern "C" __attribute__((visibility("default"))) int sqlite3_kalvor_init(sqlite3* db, char** message,
                                                                           const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  static_cast<void>(message);
  // Deterministic: the same arguments give the same result, so SQLite may use the functions in
  // indexes and expressions it computes once.
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  std::shared_ptr<Cache> cache;
  try {
    cache = std::make_shared<Cache>();
  } catch (...) {
    return SQLITE_NOMEM;
  }
  for (const auto& [name, function] : {std::pair{"kalvor", &Value}, std::pair{"kalvor_error", &ErrorNumber}}) {
    for (int argc = 2; argc <= 4; ++argc) {
      auto* share = new (std::nothrow) std::shared_ptr<Cache>(cache);
      if (share == nullptr) return SQLITE_NOMEM;
      // On failure SQLite lets go of the share itself.
      const int result = sqlite3_create_function_v2(db, name, argc, flags, share, function, nullptr, nullptr, &LetGo);
      if (result != SQLITE_OK) return result;
    }
  }
  return SQLITE_OK;
}
