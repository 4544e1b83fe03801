// Fuzzes the store's typed values: the bytes drive a sequence of writes, reads and removals
// of ints, floats and strings (keys and strings are fuzzed bytes, NULs included) on an
// in-memory store, checked against a plain map. A read giving another value than the map
// (floats compared bit for bit), a refused write other than a NaN, or any crash is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <variant>

#include <fuzzer/FuzzedDataProvider.h>

#include "engine/store/store.h"

namespace {

using Value = std::variant<int, float, std::string>;

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void check(const engine::Store& store, const std::map<std::string, Value>& model, const std::string& key) {
  const auto it = model.find(key);
  const Value* held = it == model.end() ? nullptr : &it->second;
  const int* i = held ? std::get_if<int>(held) : nullptr;
  const float* f = held ? std::get_if<float>(held) : nullptr;
  const std::string* s = held ? std::get_if<std::string>(held) : nullptr;
  if (store.has_key(key) != (held != nullptr)) __builtin_trap();
  if (store.get_int(key) != (i ? *i : 0)) __builtin_trap();
  if (!same_bits(store.get_float(key), f ? *f : 0.0f)) __builtin_trap();
  if (store.get_string(key) != (s ? *s : std::string())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Store* store = new engine::Store(":memory:");
  store->delete_all();
  std::map<std::string, Value> model;
  FuzzedDataProvider in(data, size);
  // A few fixed keys so that writes meet earlier writes, plus fuzzed ones.
  const std::string fixed[] = {"CurrentScore", "Volume", "championshipState", std::string("a\0b", 3)};
  while (in.remaining_bytes() > 0) {
    const uint8_t op = in.ConsumeIntegralInRange<uint8_t>(0, 6);
    const std::string key = in.ConsumeBool() ? fixed[in.ConsumeIntegralInRange<int>(0, 3)]
                                             : in.ConsumeRandomLengthString(64);
    switch (op) {
      case 0: {
        const int v = in.ConsumeIntegral<int>();
        store->set_int(key, v);
        model[key] = v;
        break;
      }
      case 1: {
        float v = 0.0f;
        const uint32_t bits = in.ConsumeIntegral<uint32_t>();
        std::memcpy(&v, &bits, sizeof v);
        if (v != v) {
          try {
            store->set_float(key, v);
          } catch (const engine::StoreError&) {
            break;  // NaN is refused and the old value stays
          }
          __builtin_trap();
        }
        store->set_float(key, v);
        model[key] = v;
        break;
      }
      case 2: {
        const std::string v = in.ConsumeRandomLengthString(256);
        store->set_string(key, v);
        model[key] = v;
        break;
      }
      case 3:
        store->delete_key(key);
        model.erase(key);
        break;
      case 4:
        if (in.ConsumeIntegralInRange<int>(0, 15) == 0) {
          store->delete_all();
          model.clear();
        }
        break;
      default:
        break;
    }
    check(*store, model, key);
  }
  for (const auto& [key, value] : model) check(*store, model, key);
  return 0;
}
