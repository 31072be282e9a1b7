// A host that unmasks floating-point exceptions (unmasked_host.hpp) calls the exports of the real
// shared library: no trap, no changed control word, no flag left behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports_session.hpp"
#include "unmasked_host.hpp"

namespace kalvor::test {
namespace {

struct Exports {
  void Store(char* text) { klv_SetForm(1, text, -2, nullptr); }
  int GetErrNr() { return klv_GetErrNr(); }
  void InsYZ(double* y, double* z) { klv_InsYZ(1, y, z); }
  void CalcForm(double* x) { klv_CalcForm(1, x); }
};

TEST_F(ExportsSession, HostWithUnmaskedExceptionsNeitherTrapsNorSeesAChange) {
  Exports exports;
  for (const unmasked_host::Host& host : unmasked_host::kHosts) {
    unmasked_host::Units inside;
    const std::vector<unmasked_host::Observed> observed = unmasked_host::Run(exports, host, &inside);
    for (const std::string& fault : unmasked_host::Faults(host, inside, observed)) ADD_FAILURE() << fault;
  }
}

}  // namespace
}  // namespace kalvor::test
