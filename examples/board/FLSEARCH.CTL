AREAS\UTILS 1 Utilities_and_Tools
AREAS\GAMES 2 Games_and_Fun
AREAS\DOCS 3 Documents,_Texts_and_Newsletters
AREAS\GONE 4 Retired_Area
AREAS\ARCHIVE 5 Offline_Archive
