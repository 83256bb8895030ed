@echo off
rem Runs tessarv.exe on a copy of the sample board in %TEMP%\tessarv-demo, so
rem the folder of the zip stays as it is. The old sample files keep the past
rem dates the zip gave them; the four new ones get today's date here, so that
rem NEWFILES.LST lists them on any day. A second copy uses an area header
rem template and runs with -q.
setlocal
set "here=%~dp0"
set "demo=%TEMP%\tessarv-demo"
if exist "%demo%" rmdir /s /q "%demo%"
mkdir "%demo%"
if errorlevel 1 exit /b 1
rem xcopy keeps the files' dates.
xcopy "%here%board" "%demo%\board\" /e /i /q /k >nul
if errorlevel 1 exit /b 1
rem "copy /b NAME +,," gives a file today's date; it works in the file's own folder.
call :today utils list95.zip
call :today utils qedit.zip
call :today games maze.zip
call :today docs rules.txt
xcopy "%demo%\board" "%demo%\board-template\" /e /i /q /k >nul
if errorlevel 1 exit /b 1
copy /y "%here%template\TESSARV.CFG" "%demo%\board-template\" >nul
copy /y "%here%template\AREAHDR.TPL" "%demo%\board-template\" >nul

cd /d "%demo%\board"

if errorlevel 1 exit /b 1
"%here%tessarv.exe"
set "status=%ERRORLEVEL%"
echo.
echo Lists written (exit status %status%):
echo   %demo%\board\ALLFILES.LST
echo   %demo%\board\NEWFILES.LST
cd /d "%demo%\board-template"
if errorlevel 1 exit /b 1
"%here%tessarv.exe" -q
echo With an area header template (exit status %ERRORLEVEL%):
echo   %demo%\board-template\ALLFILES.LST
echo   %demo%\board-template\NEWFILES.LST
exit /b %status%

:today
pushd "%demo%\board\areas\%~1"
if errorlevel 1 exit /b 1
copy /b "%~2" +,, >nul
popd
exit /b 0
