#pragma once

#include <QString>

// Every caption table keeps a caption per language beside the name it captions:
//
//   table         traditional   simplified     English       name
//   SysFont       FieldCaption  SimpCap        EngCap        FieldName
//   Sysmenu       caption       simpcap        engcap        name
//   SysMenuGroup  groupname     simpgname      enggname      mode
//   SysConBtn     menucaption   simpmcaption   engmcaption   menuname
//
// An English caption left empty (rows stored before the English column existed) reads as the
// name, as English did before.
struct CaptionColumns {
    QString mudle;
    QString simp;
    QString english;
    QString name;
};

inline const CaptionColumns kSysFontCaptions{QStringLiteral("FieldCaption"), QStringLiteral("SimpCap"),
                                             QStringLiteral("EngCap"), QStringLiteral("FieldName")};
inline const CaptionColumns kSysmenuCaptions{QStringLiteral("caption"), QStringLiteral("simpcap"),
                                             QStringLiteral("engcap"), QStringLiteral("name")};
inline const CaptionColumns kMenuGroupCaptions{QStringLiteral("groupname"), QStringLiteral("simpgname"),
                                               QStringLiteral("enggname"), QStringLiteral("mode")};
inline const CaptionColumns kConBtnCaptions{QStringLiteral("menucaption"), QStringLiteral("simpmcaption"),
                                            QStringLiteral("engmcaption"), QStringLiteral("menuname")};

// The select expression (no alias) of the caption in a language code, compared as the client
// compares codes (blanks around and letter case ignored); an empty or unknown code reads the
// traditional column. prefix qualifies the columns ("m." for a join).
QString CaptionExpression(const QString& languageCode, const CaptionColumns& columns,
                          const QString& prefix = QString());

// The English expression alone: the English column, or the name where it is empty.
QString EnglishCaptionExpression(const CaptionColumns& columns, const QString& prefix = QString());

// The caption a row shows in a language code, from the row's texts (the same rule in the client).
QString CaptionOf(const QString& languageCode, const QString& mudle, const QString& simp, const QString& english,
                  const QString& name);
