# Sources compiled on their own, outside their target's unity batches
# (CMAKE_UNITY_BUILD in the top CMakeLists). Each has file-local names
# (an unnamed namespace's constants, helpers or types) that a neighbour in
# its batch defines too, or a class that holds a file-local type, which gcc
# refuses (-Wsubobject-linkage) once the source is included by another.
# A batch that fails with "redefinition of '{anonymous}::...'" names the
# source to add here.
set(KIV_UNITY_SKIP
  canvoicegps/CanSigArray.cpp
  canvoicegps/views/data/GpsTrackPicture.cpp
  canvoicegps/views/settings/CanSignalView.cpp
  chart/model/LinearPlotExplicitX.cpp
  common/base/ValueParse.cpp
  common/picture/DibHeader.cpp
  common/tank/ZELDataPtr.cpp
  data/views/KivDataGraphMarkers.cpp
  data/views/KivDataGraphPaneTools.cpp
  data/views/KivDataGraphView.cpp
  docbase/graphpage/ZELGraphViewDoc.cpp
  framework/ui/ViewPaint.cpp
  frequency/model/HistImport.cpp
  fuzz/can_gps_file_fuzz.cpp
  fuzz/card_folder_fuzz.cpp
  fuzz/file_set_journal_fuzz.cpp
  fuzz/freq_count_file_fuzz.cpp
  graphdoc/model/objects/DrawPowObj.cpp
  graphdoc/views/GraphPageMaker.cpp
  graphdoc/views/objects/PlotLineDlgs.cpp
  instrument/meter/KivMeterFrequency.cpp
  instrument/system/BoxArrayChecks.cpp
  instrument/system/BoxChannelTexts.cpp
  instrument/system/BoxChannelValues.cpp
  instrument/system/BoxSamples.cpp
  instrument/system/DataPropaty.cpp
  instrument/unit/Kiv4GUnit.cpp
  instrument/unit/KivInputUnit.cpp
  measure/model/GetFileUpdate.cpp
  measure/model/poll/PanelSequences.cpp
  measure/views/monitor/MoniterSetDlg.cpp
  project/views/Prj465View.cpp
  project/views/PrjChView.cpp
  project/views/ProjectMenus.cpp
  project/views/pages/PrjExChView.cpp
  project/views/pages/PrjHistView.cpp
  project/views/pages/PrjHistoryView.cpp
  project/views/pages/PrjIntervalView.cpp
  tests/canvoicegps/Kiv463SettingsTextTest.cpp
  tests/canvoicegps/views/data/GpsSelectionTest.cpp
  tests/chart/LinearPlotTest.cpp
  tests/chart/listdialogs/ListGraphLineDialogsTest.cpp
  tests/chart/markers/MarkerListTest.cpp
  tests/chart/views/markers/ListGraphGridUndoTest.cpp
  tests/common/cache/HuffmanFileTest.cpp
  tests/common/cache/ValueStatisticsTest.cpp
  tests/common/formula/FormulaFunctionsTest.cpp
  tests/common/tank/TankArchiveTest.cpp
  tests/common/tank/ValueSummaryTest.cpp
  tests/emulator/MeterCommands.cpp
  tests/emulator/Unit463Recordings.cpp
  tests/emulator/selftest/SimulatedUnitTest.cpp
  tests/frequency/graph/HistColumnPlotTest.cpp
  tests/graphdoc/objects/DrawPowObjTest.cpp
  tests/graphdoc/objects/FftMathTest.cpp
  tests/graphdoc/views/GraphViewTest.cpp
  tests/grid/views/paint/CellTextPixelsTest.cpp
  tests/instrument/meter/KivMeterFilesTest.cpp
  tests/instrument/meter/KivMeterIdentityTest.cpp
  tests/instrument/sequence/BoxArrayBalanceTest.cpp
  tests/instrument/unit/VoltInUnitTest.cpp
  tests/measure/FolderTransferTest.cpp
  tests/project/views/ChannelPageTest.cpp
  tests/road/CommandWalkRoad.cpp
  tests/road/DataDamageRoad.cpp
  tests/road/DataGraphRoad.cpp
  tests/road/PageButtonRoad.cpp
  tests/road/PanelWalkRoad.cpp
  tests/road/ProjectCellRoad.cpp
  tests/road/RoadDriver.cpp
  tests/road/SecondWindowRoad.cpp
  tests/usb/ZelUsbLibraryTests.cpp
)

# Source file properties belong to the folder whose targets use them: the
# mark is set in every folder of the build.
function(kiv_unity_folders dir out)
  set(all ${dir})
  get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subs)
    kiv_unity_folders(${sub} found)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
if(CMAKE_UNITY_BUILD)
  kiv_unity_folders(${CMAKE_SOURCE_DIR} folders)
  list(TRANSFORM KIV_UNITY_SKIP PREPEND ${CMAKE_SOURCE_DIR}/)
  set_source_files_properties(${KIV_UNITY_SKIP} DIRECTORY ${folders}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
