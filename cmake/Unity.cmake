# Unity builds (CMAKE_UNITY_BUILD, set by the presets): a target's files compile
# a few at a time as one, so the standard library, JSON and googletest are
# parsed and instantiated once per batch rather than once per file, which is
# most of a debug compile. Files whose file-local names clash with a
# neighbour's compile alone; a new clash shows as a redefinition or an
# ambiguous name in a Unity/unity_N_cxx.cxx file: add the file here.
set(DROVIX_UNITY_ALONE
  # Each names its log subsystem kSub.
  drovix_platform:src/platform/CurlHttpClient.cpp
  drovix_platform:src/platform/ImageCache.cpp
  drovix_platform:src/platform/Notifications.cpp
  drovix_platform:src/platform/UrlOpener.cpp
  drovix_game:src/game/notify/NotificationManager.cpp
  drovix_game:src/game/promo/MoreGameAdManager.cpp
  drovix_game:src/game/promo/MoreGamesPopup.cpp
  # Other file-local names met elsewhere in their target.
  drovix_platform:src/platform/WorkerPool.cpp
  drovix_game:src/game/flow/PrefManager.cpp
  drovix_game:src/game/ads/SecondaryAdsManager.cpp
  drovix_game:src/game/promo/IconFailures.cpp
  drovix_game:src/game/scene/ShopPopupTemplate.cpp
  drovix_game:src/game/scene/ToastTemplate.cpp
  drovix_game:src/game/level/LevelSelect.cpp
  flow_tests:tests/game/flow/FlowRuleCasesTest.cpp
  frontend_tests:tests/frontend/BannerClearanceTest.cpp
  frontend_tests:tests/frontend/AdScreenPixelsTest.cpp
  level_tests:tests/game/level/LevelPiecesTest.cpp
)
foreach(entry IN LISTS DROVIX_UNITY_ALONE)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 target)
  list(GET entry 1 file)
  if(TARGET ${target})
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${file} TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endforeach()
