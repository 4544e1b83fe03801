#pragma once
// inventoryOnlineTracks: the track list of the online multi-player mode, three
// parallel lists indexed by track (shown name, scene name, picture file under
// the content folder). The online mode is not served by this game, so nothing
// reads the list at run time; it is kept so the authored data loads.

#include <string>
#include <vector>

#include "engine/data/asset.h"

class inventoryOnlineTracks : public engine::Asset {
  VEXO_ASSET(inventoryOnlineTracks)
 public:
  std::vector<std::string> MultiPlayerTrackDisplayedNameList;  ///< name shown to the player
  std::vector<std::string> MultiPlayerTrackNameList;           ///< scene name
  std::vector<std::string> MultiPlayerTrackImageList;          ///< picture file

  template <class V>
  void fields(V& v) {
    v("MultiPlayerTrackDisplayedNameList", MultiPlayerTrackDisplayedNameList);
    v("MultiPlayerTrackNameList", MultiPlayerTrackNameList);
    v("MultiPlayerTrackImageList", MultiPlayerTrackImageList);
  }
};
