/*
 * Hands out and recycles the slots behind every Handle. Construction takes a slot, destruction
 * returns it to the free list, and resolve compares generations to tell the present occupant from
 * an earlier one.
 */
#include "engine/core/object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 0;
};

struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
  std::vector<uint32_t> free;
  uint32_t live = 0;
};

Table& table() {
  static Table t;
  return t;
}

Handle acquire(Object* o) {
  Table& t = table();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  Slot& s = t.slots[index];
  s.object = o;
  // Raised here and again on destruction: a slot's first object gets 1, its death makes it 2, the
  // next object gets 3, so the old handle no longer matches.
  ++s.generation;
  ++t.live;
  return {index, s.generation};
}

}  // namespace

Object::Object() : handle_(acquire(this)) {}
Object::Object(const Object&) : handle_(acquire(this)) {}

Object::~Object() {
  Table& t = table();
  Slot& s = t.slots[handle_.index];
  assert(s.object == this);
  s.object = nullptr;
  ++s.generation;
  t.free.push_back(handle_.index);
  --t.live;
}

Object* Object::resolve(Handle h) {
  if (h.index == 0) return nullptr;
  const Table& t = table();
  if (h.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[h.index];
  return s.generation == h.generation ? s.object : nullptr;
}

uint32_t Object::live_count() { return table().live; }

}  // namespace engine
