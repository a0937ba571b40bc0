; The Windows installer of both programs (scripts/windows-installer.sh makes it with
; makensis): per machine into Program Files, Start-menu entries, an uninstaller that
; leaves nothing behind, the version in the file's name and properties. The database's
; client is not installed: it comes with the office's database server.
;   makensis -DVERSION=X.Y.Z -DBIN=FOLDER -DOUT=FILE.exe -DREADME=README.md zantro.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!ifndef VERSION
  !error "VERSION must be defined"
!endif
!ifndef BIN
  !error "BIN (the folder of the programs) must be defined"
!endif
!ifndef OUT
  !error "OUT (the installer's file) must be defined"
!endif
!ifndef README
  !error "README must be defined"
!endif

!define PRODUCT "Zantro SIM"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZantroSIM"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Instalador do Tovrane e do Kelvast ${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "Zantro"
VIAddVersionKey /LANG=0 "LegalCopyright" "Zantro"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "Programas"
  SetOutPath "$INSTDIR"
  File "${BIN}\tovrane.exe"
  File "${BIN}\kelvast.exe"
  File /oname=LEIAME.md "${README}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Tovrane.lnk" "$INSTDIR\tovrane.exe" "" "$INSTDIR\tovrane.exe" 0
  ; The updater works from the system's EXE folder (its base folder is the parent of the
  ; current one): its entry starts it there when the folder exists (a shortcut starts in
  ; the output folder, and SetOutPath creates nothing that is already there).
  IfFileExists "C:\ZANTRO\EXE\*.*" 0 +2
    SetOutPath "C:\ZANTRO\EXE"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Kelvast.lnk" "$INSTDIR\kelvast.exe" "" "$INSTDIR\kelvast.exe" 0
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Leia-me.lnk" "$INSTDIR\LEIAME.md"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Desinstalar.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} (Tovrane e Kelvast)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Zantro"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tovrane.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}\Tovrane.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Kelvast.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Leia-me.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Desinstalar.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  Delete "$INSTDIR\tovrane.exe"
  Delete "$INSTDIR\kelvast.exe"
  Delete "$INSTDIR\LEIAME.md"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
