@echo off
rem Rebuilds the board's lists, for the Task Scheduler. Schedule it once, from
rem a command prompt (as administrator for /ru SYSTEM):
rem
rem   schtasks /create /tn "Tessarvolane nightly" /st 04:30 /sc daily /tr "C:\tessarv\nightly.cmd"
rem
rem The Task Scheduler cannot set environment variables, and /tr takes at most
rem 261 characters, so this file sets what the run needs. Edit the lines
rem below for your board. The board's folder may also be given as the first
rem argument.
setlocal

rem The board's folder: where TESSARV.CFG is and the lists go.
set "BOARD=C:\BBS"
if not "%~1"=="" set "BOARD=%~1"

rem A task run while nobody is logged on has no mapped drive letters (those of
rem "net use" belong to a logon), and the SYSTEM account has no network
rem access at all. Map each drive letter that FLSEARCH.CTL or TESSARV.CFG
rem names on a network share to the share itself, or keep the areas on
rem local folders, for example:
rem set "TESSARV_DRIVE_F=\\NAS\FILES"

rem The run's screen (as text: a task has no console) and its warnings go to
rem tessarv.log in the board's folder, the latest run last.
set "LOG=%BOARD%\tessarv.log"
cd /d "%BOARD%"
if errorlevel 1 exit /b 1
echo ==== %DATE% %TIME% >>"%LOG%"
"%~dp0tessarv.exe" >>"%LOG%" 2>&1
set "status=%ERRORLEVEL%"
echo ==== exit status %status% >>"%LOG%"
rem The task's "Last Run Result" is tessarv's exit status.
exit /b %status%
