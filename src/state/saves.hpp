#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <string_view>

#include "platform/function.hpp"
#include "platform/game_object.hpp"
#include "platform/storage.hpp"
#include "state/enums.hpp"
#include "state/task.hpp"

namespace Velmo::Saves {

struct SaveUnit;

// The game's lasting state: the scalars (in the preference store) and the save document (in the
// save file "/saves"). Everything is loaded at the first use in a run; only Save writes.
class Saves {
 public:
  struct PlantData {
    world_enums::PlantType Plant = world_enums::PlantType::None;
    world_enums::PotType Pot = world_enums::PotType::None;
    int32_t Level = 1;
    int32_t ZoneId = -1;
    std::optional<std::string> Id = std::string();
  };
  struct ZoneData {
    world_enums::ZoneStatus Status = world_enums::ZoneStatus::Locked;
    std::shared_ptr<PlantData> Plant = std::make_shared<PlantData>();
  };
  struct ShelfData {
    world_enums::PieceStatus Status = world_enums::PieceStatus::Locked;
  };
  struct RackData {
    world_enums::PieceStatus Status = world_enums::PieceStatus::Locked;
    std::vector<std::shared_ptr<ZoneData>> Zones;
    std::vector<std::shared_ptr<ShelfData>> Shelves;
  };
  struct StandData {
    world_enums::PieceStatus Status = world_enums::PieceStatus::Locked;
    std::shared_ptr<ZoneData> Zone = std::make_shared<ZoneData>();
  };
  struct BuildingData {
    int32_t PointId = -1;
    world_enums::BuildingType Type = world_enums::BuildingType::None;
  };
  // A null list or record in the file reads as its construction default: an empty list, a fresh
  // record. Game code may rely on every pointer here being set.
  struct DataPreset {
    std::vector<std::shared_ptr<RackData>> Racks;
    std::vector<std::shared_ptr<BuildingData>> Building;
    std::vector<std::shared_ptr<StandData>> Stands;
    std::shared_ptr<TaskList> Tasks = std::make_shared<TaskList>();
  };

  // The scalars; reading any of them (or Data) loads everything first.
  static int32_t& Level();
  static int32_t& Location();
  static int32_t& Gold();
  static int32_t& Likes();
  static int32_t& LastOpenedPlant();
  static bool& Sounds();
  static bool& Vibro();
  static int32_t& TutorialStep();
  static std::shared_ptr<DataPreset>& Data();

  // Adds to a balance, holding at the int limits instead of wrapping.
  static void AddGold(int32_t amount);
  static void AddLikes(int32_t amount);
  // Every shop pays through these. A price the balance cannot cover (or a negative one) is
  // refused: nothing is taken, false comes back and the purchase does not complete. Shops only
  // offer what is affordable, so a refusal means a stale control, and it is logged.
  static bool SpendGold(int32_t amount);
  static bool SpendLikes(int32_t amount);
  // Told after each purchase paid (the page asks the browser to keep its storage after the
  // first); nothing by default.
  static leaf::Function<void()>& Purchased();

  static bool Exist();  // the save file is there now
  // True when the save file was missing at this run's first use: the room starts fresh.
  static bool FirstStart();
  // When the game was last saved before this start (Unix seconds), or none on a first start.
  // Every save writes its time into the preference store under kSavedAtKey, in the same unit
  // as everything else it writes.
  static std::optional<int64_t> SavedBeforeStart();
  static constexpr const char* kSavedAtKey = "SavedAt";

  // Rebuilds Data from the live room. The room registers how (the level does, at its creation).
  static void UpdateData();
  static void SetDocumentBuilder(leaf::Function<std::shared_ptr<DataPreset>()> builder);
  // Stores everything at once, as one unit; false (logged) when it could not be stored, and
  // the previous save stays whole. Besides the lifecycle saves, progress is saved within about
  // a second of any change, by the helper.
  static bool Save();
  // The last save failed and none has succeeded since: the player is told.
  static bool SavingFails();
  // It failed because the storage is full (rather than refusing to be written at all).
  static bool StorageFull();

  // The game as it is stored once saved now: what an export carries. nullopt when it could not
  // be saved or read back.
  static std::optional<SaveUnit> Current();
  // Replaces the stored game with `unit` (an import, a backup restored) in one commit that keeps
  // the current save as a rolling backup and as the backup pair. This run's room then saves
  // nothing more: the game starts again on the new save. False (logged, nothing changed) when
  // it could not be stored.
  static bool ReplaceStored(const SaveUnit& unit);
  static bool Replaced();

  // Mends what no room can hold, each with a log line: plants where no plant can stand are
  // dropped, taken zones without a plant freed, zones bought on pieces not built locked again.
  // (Values out of their ranges never get this far: Parse gives them their defaults.) Returns
  // the count.
  static int Validate(DataPreset& data);
  // The room loaded had to be mended (the level trims what its layout has no place for): the
  // backups stay as they are for the rest of the run, as after any damaged load, so that the
  // last good copy is never replaced by a mended one.
  static void HoldBackups();

  class PotStatus {
   public:
    static bool IsPotOpened(world_enums::PotType pot);
    static void OpenPot(world_enums::PotType pot);
  };

  // The file form: compact UTF-8 JSON, members in declaration order, all present.
  static std::string Serialize(const DataPreset& data);
  static void Serialize(const DataPreset& data, std::string& out);  // reuses out's room
  // Reads the file form; nullopt when the text is not a JSON object. The form is checked as it
  // is read: the lists Racks, Stands and Tasks must be there (they may be empty); every value
  // present must be of its kind and in its range (enumerations, levels 1 to 5, counts and prices
  // from 0, 32-bit numbers, dates). A value that is not takes its default and is told in
  // `faults` (by its path, Racks[0].Zones[1].Plant.Level); other absent members keep their
  // defaults, members the game does not know are passed over, and null for a record or an
  // optional list is a fresh one.
  static std::optional<DataPreset> Parse(std::string_view text,
                                         leaf::ValueFaults* faults = nullptr);

  static constexpr const char* kFile = "saves";
  static constexpr const char* kBackup = "saves.backup";
};

// Saves when the app leaves the foreground, and soon after any change; lives on a hidden object
// that survives scene changes.
class GameStatusHelper : public leaf::Component {
 public:
  static constexpr const char* OBJECT_NAME = "[Velmo/Saves.Helper]";
  static bool& Created();
  static void Create();
  // While held, the helper saves nothing on its own: its checks and the lifecycle saves wait.
  // The web page holds it while a new player's code is still coming (then nothing the player
  // did can need saving, and saving would need that code); released, its next check saves.
  static void Hold(bool held);

 protected:
  void OnUpdate() override;
  void OnAppQuit() override;
  void OnAppPause(bool paused) override;
  void OnAppFocus(bool focused) override;
  void OnDestroy() override;
};

}  // namespace Velmo::Saves
