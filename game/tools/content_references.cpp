/*
 * Walks the fields of components and assets and checks the content files and scenes they name.
 * Text fields are sorted into picture, sound or other file and put to ContentFiles, whose
 * non-empty answers become faults. Interface actions that load a scene are handled apart: a scene
 * name is only noted in the context for later, while a build index is judged at once. The build
 * list must therefore be filled before any walk starts.
 */
#include "game/tools/content_references.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/field_path_walker.h"
#include "engine/ui/ui_action.h"

namespace content_check {

namespace {

enum class FileKind { None, Picture, Sound, Other };

/// Fields that hold a content file whatever its name ends with: type, field path (no indices).
struct KnownField {
  std::string_view type;
  std::string_view path;
  FileKind kind;
};
// Paths are written without list indices, because kind_of strips them before comparing. An entry
// here wins over the file's ending, so a Text font is checked only for being there, whatever it is
// called.
constexpr KnownField kKnownFields[] = {
    {"Image", "sprite", FileKind::Picture},
    {"AudioSource", "clip", FileKind::Sound},
    {"Text", "font", FileKind::Other},
    {"MainMenu", "TableSpriteList", FileKind::Picture},
    {"MainMenu", "TableBackgroundSpriteList", FileKind::Picture},
    {"SelectASprite", "SpriteOFF", FileKind::Picture},
    {"SelectASprite", "SpriteON", FileKind::Picture},
    {"championshipInventory", "listOfChampionship.scenesSprite", FileKind::Picture},
    {"championshipInventory", "listOfChampionship.championshipIconOn", FileKind::Picture},
    {"championshipInventory", "listOfChampionship.championshipIconOff", FileKind::Picture},
};

/// "list[2].name[0]" → "list.name".
std::string without_indices(const std::string& path) {
  std::string out;
  int depth = 0;
  for (char c : path) {
    // Depth goes up before the append test and down after it, so both brackets are dropped with
    // what they enclose: "list[2].name" keeps "list", skips "[2]" and goes on with ".name".
    if (c == '[') ++depth;
    if (depth == 0) out += c;
    if (c == ']') --depth;
  }
  return out;
}

FileKind kind_by_name(const std::string& value) {
  std::string ext = std::filesystem::path(value).extension().string();
  // Lower case lets "Car.PNG" count as a picture. The unsigned char parameter matters, since
  // tolower is undefined for negative char values.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* p : {".png", ".jpg", ".jpeg", ".bmp", ".tga", ".pnm"})
    if (ext == p) return FileKind::Picture;
  if (ext == ".wav") return FileKind::Sound;
  return FileKind::None;
}

// Decides in order: empty value, known field, then file ending. An Image sprite "car.dat" is thus
// still checked as a picture, while the same text in an unlisted field counts as ordinary text and
// is ignored.
FileKind kind_of(std::string_view type, const std::string& path, const std::string& value) {
  if (value.empty()) return FileKind::None;  // no file named: a plain image, silence, the default font
  const std::string plain = without_indices(path);
  for (const KnownField& k : kKnownFields)
    if (k.type == type && k.path == plain) return k.kind;
  return kind_by_name(value);
}

/// Walks one component's or asset's fields keeping the path of the field visited.
class ReferenceWalker final : public engine::FieldPathWalker {
 public:
  ReferenceWalker(std::string_view type, const FaultPlace& where, ContentContext& context)
      : type_(type), where_(where), context_(context) {}

  /// A text field that names a content file: the file must be there (and decode).
  void text(const std::string& path, std::string& value) override {
    // The field goes into the place, so two fields naming the same missing file give two faults,
    // though the file itself is looked at once.
    const FaultPlace at = where_.at_field(path);
    switch (kind_of(type_, path, value)) {
      case FileKind::Picture: context_.add_if(at, context_.files.picture_problem(value)); break;
      case FileKind::Sound: context_.add_if(at, context_.files.sound_problem(value)); break;
      case FileKind::Other: context_.add_if(at, context_.files.file_problem(value)); break;
      case FileKind::None: break;
    }
  }

  void action(const engine::UiAction& a) override {
    const std::string at = current_path() + ".";
    using Arg = engine::ActionArgument;
    // Component and operation must both match: E_Load_LCD counts on either component,
    // Vexo_LoadAScene only on LoadAScene. Actions matching neither test are passed over.
    const bool byName = (a.component == "LoadAScene" && (a.operation == "Vexo_LoadAScene" || a.operation == "E_Load_LCD")) ||
                        (a.component == "MainMenuManageChooses" && a.operation == "E_Load_LCD");
    const bool byIndex = a.component == "LoadAScene" &&
                         (a.operation == "LoadASceneWithThisNumber" || a.operation == "E_Load_LCD_With_Int");
    // The argument's kind is tested first, since the string is used only when the action is set to
    // pass one. The false given to name_scene means the target need not be a track.
    if (byName) {
      if (a.argument != Arg::String)
        context_.faults.add(where_.at_field(at + "argument"),
                            a.operation + " needs the scene name as a String argument");
      else
        context_.name_scene(where_.at_field(at + "stringArgument"), a.stringArgument, false);
    } else if (byIndex) {
      // Valid indices run from 0 to n - 1: with three scenes, 2 is accepted and 3 is a fault.
      const int n = static_cast<int>(context_.build_list.size());
      if (a.argument != Arg::Int)
        context_.faults.add(where_.at_field(at + "argument"), a.operation + " needs the build index as an Int argument");
      else if (a.intArgument < 0 || a.intArgument >= n)
        context_.faults.add(where_.at_field(at + "intArgument"),
                            "build index " + std::to_string(a.intArgument) + " is outside the build list (0 to " +
                                std::to_string(n - 1) + ")");
    }
  }

 private:
  std::string_view type_;
  // Held by reference, not copied, so the place and the context must outlive the walker. Both
  // check_references calls that build one use it as a local and finish the walk before returning.
  const FaultPlace& where_;
  ContentContext& context_;
};

}  // namespace

void check_references(engine::Component& component, const FaultPlace& where, ContentContext& context) {
  ReferenceWalker walker(component.type_name(), where, context);
  component.visit_fields(walker);
}

void check_references(engine::Asset& asset, const FaultPlace& where, ContentContext& context) {
  ReferenceWalker walker(asset.type_name(), where, context);
  asset.visit_fields(walker);
}

void check_references(const engine::ObjectTree& tree, const std::string& file, ContentContext& context) {
  for (const auto& object : tree)
    for (const auto& c : object->components()) {
      // The field is left empty for the walker to fill in. Components of one type on objects of
      // the same name share a place, so identical faults from them merge into one line.
      const FaultPlace where{file, object->name, std::string(c->type_name()), ""};
      check_references(*c, where, context);
    }
}

}  // namespace content_check
