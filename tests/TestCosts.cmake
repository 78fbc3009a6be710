# Read by ctest once the test programs have listed their tests: the tests known to
# take longest get a cost (roughly their seconds on a busy two-core machine), so that
# a parallel run starts them first instead of waiting at its end for one that
# started late. Once a run has recorded its own times in the build folder
# (Testing/Temporary/CTestCostData.txt), ctest orders by those.
set(glyph_test_costs
  "MenuCommandsWindowTest.EveryCommandOfTheDocumentMenuBar/" 85
  "PrinterRecordWindowTest.ChosenSettingsReachThePrinterAfterAFreshStart/" 55
  "MenuCommandsWindowTest.EveryCommandOfTheContextMenu/" 50
  "DriverModeGrid.EverySymbolLandsOnWholePrinterDotsAndScans$" 42
  "RollLayout.EveryLabelOfTheRollInItsColumnAndRow$" 36
  "MenuCommandsWindowTest.EveryShortcutTheMenusShow/" 35
  "ShellWindowTest.APlantedLinkInTheTempFolderLeavesTheProgramWithoutSocketAndSaysSo$" 35
  "WindowedStart.TheMainWindowAndALabelShowWithoutAToolkitCritical$" 34
  "DialogPlacementWindowTest.EveryDialogOpensCentredOnItsWindowEachTime/" 25
  "SheetKeysWindowTest.CtrlPageKeysWalkEveryPageOfEachObjectSheet/" 22
  "SheetKeysWindowTest.EscapeOnAnOpenListClosesTheListAloneInEveryPageOfEverySheet/" 35
  "CommandLineScheduler.ASchedulerThatDoesNotAnswerEndsThePrintWithItsMessage$" 24
  "CommandLineScheduler.ASchedulerThatGoesAwayMidJobIsNamedWithWhatReachedThePrinter$" 24
  "CommandLineScheduler.AJobWhoseEndIsNotAnsweredFailsAndSaysWhereToLook$" 60
  "CommandLineScheduler.ASchedulerStoppedAsTheJobArrivesIsToldAtTheJobsEnd$" 24
  "PictureLimits.TheLargestDrawingWithinTheBoundsIsDrawnWithinThePictureMemory$" 23
  "TextPictureZpl.ThePrinterDrawsThePictureOfTheTextInItsPlace$" 22
  "PictureZpl.ThePrinterDrawsThePictureTurnedAndStretchedIntoItsFrame$" 17
  "DocumentFileRoundTrip.EverySettingComesBackFromTheFile$" 15
  "OdbcPostgresTest.AServerThatDoesNotAnswerTheLoginFailsTheLoad$" 14
  "RollLayout.RecordsFromTheStartRecordWithTheirOwnCopies$" 13
  "PrintVerbsWindowTest.SocketPrintPrintsAnOpenDocumentAsItStands/" 12
  "PrintPathsWindowTest.QuickPrintDialogPrintsAtReturnAndStaysOpenUntilEscape/" 12
  "PrintPathsWindowTest.PrintDialogSendsTheTypedQuantityToEitherQueue/" 12
  "SheetWindowTest.EveryKindOpensAndShowsEachOfItsPages$" 12
  "LibraryBindings.NoLibraryOfTheProgramCallsItsOwnFunctionsInAnotherLibrary$" 12
  "CommandLinePrint.TheUsersOptionsReachTheJob$" 12)

get_cmake_property(glyph_variables VARIABLES)
list(FILTER glyph_variables INCLUDE REGEX "^test_[a-z_]+_TESTS$")
foreach(glyph_list IN LISTS glyph_variables)
  foreach(glyph_test IN LISTS ${glyph_list})
    set(glyph_costs ${glyph_test_costs})
    while(glyph_costs)
      list(POP_FRONT glyph_costs glyph_pattern glyph_cost)
      if(glyph_test MATCHES "${glyph_pattern}")
        set_tests_properties("${glyph_test}" PROPERTIES COST ${glyph_cost})
        break()
      endif()
    endwhile()
  endforeach()
endforeach()
