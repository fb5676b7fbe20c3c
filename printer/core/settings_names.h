#pragma once

// The names under which the printer keeps its settings. The per-user store
// and the job settings file use their own names for the same setting
// ("UseDefFileName" and "UseDefaultFile"); the misspellings are part of the
// stored format and stay as they are.

#include "engine/core/fx_system.h"

// Per-user values (HKEY_CURRENT_USER "Software\Tessal\Docweaver\<user>").
// Layout page and the device mode defaults.
inline constexpr FX_WCHAR FXC_USER_UOM[] = u"UOM";
inline constexpr FX_WCHAR FXC_USER_ORIENTATION[] = u"Orientation";
inline constexpr FX_WCHAR FXC_USER_PAPER_SIZE[] = u"PaperSize";
inline constexpr FX_WCHAR FXC_USER_FORM_NAME[] = u"FormName";
inline constexpr FX_WCHAR FXC_USER_PAPER_WIDTH[] = u"PaperWidth";
inline constexpr FX_WCHAR FXC_USER_PAPER_LENGTH[] = u"PaperLength";
// General page.
inline constexpr FX_WCHAR FXC_USER_FOLDER[] = u"Folder";
inline constexpr FX_WCHAR FXC_USER_OVERWRITE[] = u"Overwrite";
inline constexpr FX_WCHAR FXC_USER_USE_DEF_FILE_NAME[] = u"UseDefFileName";
inline constexpr FX_WCHAR FXC_USER_OPEN_FILE[] = u"OpenFile";
inline constexpr FX_WCHAR FXC_USER_GDI_PUNT[] = u"GDIPunt";
inline constexpr FX_WCHAR FXC_USER_IMAGE_COMPRESS[] = u"ImageCompress";
inline constexpr FX_WCHAR FXC_USER_IGNORE_BACKGROUND[] = u"IgnoreBackground";
inline constexpr FX_WCHAR FXC_USER_MERGE_IMAGES[] = u"MergeImages";
inline constexpr FX_WCHAR FXC_USER_PDFA1B[] = u"PDFA1B";
inline constexpr FX_WCHAR FXC_USER_PDF_VERSION[] = u"PDFVersion";
inline constexpr FX_WCHAR FXC_USER_SHOW_DIALOG[] = u"ShowDialog";
inline constexpr FX_WCHAR FXC_USER_DPI[] = u"DPI";
// Fonts page.
inline constexpr FX_WCHAR FXC_USER_FONT_EMBED[] = u"FontEmbed";
inline constexpr FX_WCHAR FXC_USER_FONT_WARN_MSG[] = u"FontWarnMsg";
inline constexpr FX_WCHAR FXC_USER_BITMAP_FONT_SIZE[] = u"BitmapFontSize";
// Document information page.
inline constexpr FX_WCHAR FXC_USER_ADD_DOC_INFO[] = u"AddDocInfo";
inline constexpr FX_WCHAR FXC_USER_DOC_TITLE[] = u"DocTile";
inline constexpr FX_WCHAR FXC_USER_DOC_SUBJECT[] = u"DocSubject";
inline constexpr FX_WCHAR FXC_USER_DOC_AUTHOR[] = u"DocAuthor";
inline constexpr FX_WCHAR FXC_USER_DOC_KEYWORDS[] = u"DocKeyWords";
inline constexpr FX_WCHAR FXC_USER_DOC_CREATOR[] = u"DocCreator";
inline constexpr FX_WCHAR FXC_USER_DOC_PRODUCER[] = u"DocProducer";
// Watermark page.
inline constexpr FX_WCHAR FXC_USER_ADD_WATERMARK[] = u"AddWatermark";
inline constexpr FX_WCHAR FXC_USER_WATERMARK_TYPE[] = u"WatermarkType";
inline constexpr FX_WCHAR FXC_USER_WATERMARK_TEXT[] = u"WatermarkText";
inline constexpr FX_WCHAR FXC_USER_WATERMARK_IMG_PATH[] = u"WatermarkImgPath";
inline constexpr FX_WCHAR FXC_USER_WATERMARK_FONT_NAME[] = u"WatermarkFontName";
inline constexpr FX_WCHAR FXC_USER_WATERMARK_FONT_SIZE[] = u"WatermarkFontSize";
inline constexpr FX_WCHAR FXC_USER_WATERMARK_FONT_BOLD[] = u"WatermarkFontBold";
inline constexpr FX_WCHAR FXC_USER_WATERMARK_FONT_ITALIC[] = u"WatermarkFontItalia";
inline constexpr FX_WCHAR FXC_USER_WATERMARK_COLOR[] = u"WatermarkColor";
inline constexpr FX_WCHAR FXC_USER_WATERMARK_XOFFSET[] = u"WatermarkXoffset";
inline constexpr FX_WCHAR FXC_USER_WATERMARK_YOFFSET[] = u"WatermarkYoffset";
inline constexpr FX_WCHAR FXC_USER_WATERMARK_WIDTH[] = u"WatermarkWidth";
inline constexpr FX_WCHAR FXC_USER_WATERMARK_HEIGHT[] = u"WatermarkHeight";
inline constexpr FX_WCHAR FXC_USER_WM_TEXT_ROTATION[] = u"WMTextRotation";
inline constexpr FX_WCHAR FXC_USER_WM_TEXT_OPACITY[] = u"WMTextOpacity";
inline constexpr FX_WCHAR FXC_USER_WM_IMAGE_ROTATION[] = u"WMImageRotation";
inline constexpr FX_WCHAR FXC_USER_WM_IMAGE_OPACITY[] = u"WMImageOpacity";
inline constexpr FX_WCHAR FXC_USER_WATERMARK_UNITS[] = u"WatermarkUnits";
inline constexpr FX_WCHAR FXC_USER_WATERMARK_SCALE[] = u"WatermarkScale";
// Header and footer page.
inline constexpr FX_WCHAR FXC_USER_ADD_HEADFOOT[] = u"AddHeadfoot";
inline constexpr FX_WCHAR FXC_USER_SET_HEAD[] = u"SetHead";
inline constexpr FX_WCHAR FXC_USER_HEADFOOT_LEFT[] = u"HeadfootLeft";
inline constexpr FX_WCHAR FXC_USER_HEADFOOT_RIGHT[] = u"HeadfootRight";
inline constexpr FX_WCHAR FXC_USER_HEADFOOT_TOP[] = u"HeadfootTop";
inline constexpr FX_WCHAR FXC_USER_HEADFOOT_BOTTOM[] = u"HeadfootBottom";
inline constexpr FX_WCHAR FXC_USER_HEADFOOT_UNITS[] = u"HeadfootUnits";
inline constexpr FX_WCHAR FXC_USER_HEADFOOT_ITALIC[] = u"HeadfootItalic";
inline constexpr FX_WCHAR FXC_USER_HEADFOOT_BOLD[] = u"HeadfootBold";
inline constexpr FX_WCHAR FXC_USER_HEADFOOT_FONTSIZE[] = u"HeadfootFontsize";
inline constexpr FX_WCHAR FXC_USER_HEADFOOT_COLOR[] = u"HeadfootColor";
inline constexpr FX_WCHAR FXC_USER_HEADFOOT_FONTNAME[] = u"HeadfootFontname";
inline constexpr FX_WCHAR FXC_USER_HEAD_LEFT[] = u"HeadLeft";
inline constexpr FX_WCHAR FXC_USER_HEAD_CENTER[] = u"HeadCenter";
inline constexpr FX_WCHAR FXC_USER_HEAD_RIGHT[] = u"HeadRight";
inline constexpr FX_WCHAR FXC_USER_FOOT_LEFT[] = u"FootLeft";
inline constexpr FX_WCHAR FXC_USER_FOOT_CENTER[] = u"FootCenter";
inline constexpr FX_WCHAR FXC_USER_FOOT_RIGHT[] = u"FootRight";

// Printer data value of the Fonts page's face list ("PrinterDriverData").
inline constexpr FX_WCHAR FXC_PRINTER_FONT_FACES[] = u"FFaces";

// Job settings file sections.
inline constexpr FX_WCHAR FXC_JOB_STRING_TABLE[] = u"StringTable";
inline constexpr FX_WCHAR FXC_JOB_GENERAL[] = u"General";
inline constexpr FX_WCHAR FXC_JOB_FONT[] = u"Font";
inline constexpr FX_WCHAR FXC_JOB_DOCUMENT_INFO[] = u"DocumentInfo";
inline constexpr FX_WCHAR FXC_JOB_WATERMARK[] = u"WaterMark";
inline constexpr FX_WCHAR FXC_JOB_HEAD_AND_FOOT[] = u"HeadAndFoot";
inline constexpr FX_WCHAR FXC_JOB_SECURITY[] = u"Security";

// Job settings file keys, section "General".
inline constexpr FX_WCHAR FXC_JOB_FOLDER[] = u"Folder";
inline constexpr FX_WCHAR FXC_JOB_OVERWRITE[] = u"Overwrite";
inline constexpr FX_WCHAR FXC_JOB_USE_DEFAULT_FILE[] = u"UseDefaultFile";
inline constexpr FX_WCHAR FXC_JOB_OPEN_FILE[] = u"OpenFile";
inline constexpr FX_WCHAR FXC_JOB_GDI_PUNT[] = u"GDIPunt";
inline constexpr FX_WCHAR FXC_JOB_IMAGE_COMPRESS[] = u"ImageCompress";
inline constexpr FX_WCHAR FXC_JOB_IGNORE_BACKGROUND[] = u"IgonareBK";
inline constexpr FX_WCHAR FXC_JOB_MERGE_IMAGE[] = u"MergeImage";
inline constexpr FX_WCHAR FXC_JOB_PDFA1B[] = u"PDFA1B";
inline constexpr FX_WCHAR FXC_JOB_PDF_VERSION[] = u"PDFVersion";
inline constexpr FX_WCHAR FXC_JOB_SHOW_DIALOG[] = u"ShowDialog";
// Section "Font".
inline constexpr FX_WCHAR FXC_JOB_EMBED[] = u"Embed";
inline constexpr FX_WCHAR FXC_JOB_FONT_WARN_MSG[] = u"FontWarnMsg";
inline constexpr FX_WCHAR FXC_JOB_BITMAP_FONT_SIZE[] = u"BitmapFontSize";
// Section "DocumentInfo".
inline constexpr FX_WCHAR FXC_JOB_IS_ADD_DOC_INFO[] = u"IsAddDocInfo";
inline constexpr FX_WCHAR FXC_JOB_TITLE[] = u"Title";
inline constexpr FX_WCHAR FXC_JOB_SUBJECT[] = u"Subject";
inline constexpr FX_WCHAR FXC_JOB_AUTHOR[] = u"Author";
inline constexpr FX_WCHAR FXC_JOB_KEYWORDS[] = u"KeyWords";
inline constexpr FX_WCHAR FXC_JOB_CREATOR[] = u"Creator";
// Section "WaterMark" (the other keys are the per-user names).
inline constexpr FX_WCHAR FXC_JOB_TEXT_ROTATION[] = u"TextRotation";
inline constexpr FX_WCHAR FXC_JOB_TEXT_OPACITY[] = u"TextOpacity";
inline constexpr FX_WCHAR FXC_JOB_IMAGE_ROTATION[] = u"ImageRotation";
inline constexpr FX_WCHAR FXC_JOB_IMAGE_OPACITY[] = u"ImageOpacity";
// Section "Security".
inline constexpr FX_WCHAR FXC_JOB_ENCRYPT_TYPE[] = u"EncryptType";
inline constexpr FX_WCHAR FXC_JOB_CIPHER[] = u"Cipher";
inline constexpr FX_WCHAR FXC_JOB_ENCRYPT_METADATA[] = u"EncryptMetadata";
inline constexpr FX_WCHAR FXC_JOB_TEXT_ACCESS[] = u"TextAccess";
inline constexpr FX_WCHAR FXC_JOB_COPY_CONTEXT[] = u"CopyContext";
inline constexpr FX_WCHAR FXC_JOB_CHANGE_ALLOW[] = u"ChangeAllow";
inline constexpr FX_WCHAR FXC_JOB_PRINT_ALLOW[] = u"PrintAllow";
inline constexpr FX_WCHAR FXC_JOB_OPEN_PURVIEW[] = u"OpenPurview";
inline constexpr FX_WCHAR FXC_JOB_PERMISSION[] = u"Permission";
inline constexpr FX_WCHAR FXC_JOB_USER_PASSWORD[] = u"UserPassword";
inline constexpr FX_WCHAR FXC_JOB_OWNER_PASSWORD[] = u"OwnerPassword";
inline constexpr FX_WCHAR FXC_JOB_PDF_KEY[] = u"PDFKey";
inline constexpr FX_WCHAR FXC_JOB_ENVELOPES[] = u"Envolopes";
inline constexpr FX_WCHAR FXC_JOB_ENVELOPE_COUNT[] = u"EnvolopCount";
inline constexpr FX_WCHAR FXC_JOB_ENVELOPES_SIZE[] = u"EnvolopesSize";
