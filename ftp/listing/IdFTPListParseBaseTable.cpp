// The registration order of the listing parsers, which is the order of detection: the first
// parser whose format test claims a listing reads it. Keep this order: formats with precise
// tests stand before the lenient ones (Unix at 42, Windows NT at 56), and some tests only
// refuse what an earlier parser has already claimed.
//
// The ident at each place must equal its parser's GetIdent() (a test checks this).
#include "ftp/listing/IdFTPListParseAS400.h"
#include "ftp/listing/IdFTPListParseBaseMLST.h"
#include "ftp/listing/IdFTPListParseBaseRegistry.h"
#include "ftp/listing/IdFTPListParseBullGCOS7.h"
#include "ftp/listing/IdFTPListParseBullGCOS8.h"
#include "ftp/listing/IdFTPListParseChameleonNewt.h"
#include "ftp/listing/IdFTPListParseCiscoIOS.h"
#include "ftp/listing/IdFTPListParseDistinctTCPIP.h"
#include "ftp/listing/IdFTPListParseEPLF.h"
#include "ftp/listing/IdFTPListParseHellSoft.h"
#include "ftp/listing/IdFTPListParseIEFTPGateway.h"
#include "ftp/listing/IdFTPListParseKA9Q.h"
#include "ftp/listing/IdFTPListParseMPEiX.h"
#include "ftp/listing/IdFTPListParseMVS.h"
#include "ftp/listing/IdFTPListParseMicrowareOS9.h"
#include "ftp/listing/IdFTPListParseMusic.h"
#include "ftp/listing/IdFTPListParseNCSAForDOS.h"
#include "ftp/listing/IdFTPListParseNCSAForMACOS.h"
#include "ftp/listing/IdFTPListParseNovellNetware.h"
#include "ftp/listing/IdFTPListParseNovellNetwarePSU.h"
#include "ftp/listing/IdFTPListParseOS2.h"
#include "ftp/listing/IdFTPListParsePCNFSD.h"
#include "ftp/listing/IdFTPListParsePCTCP.h"
#include "ftp/listing/IdFTPListParseStercomOS390Exp.h"
#include "ftp/listing/IdFTPListParseStercomUnixEnt.h"
#include "ftp/listing/IdFTPListParseStratusVOS.h"
#include "ftp/listing/IdFTPListParseSuperTCP.h"
#include "ftp/listing/IdFTPListParseTOPS20.h"
#include "ftp/listing/IdFTPListParseTSXPlus.h"
#include "ftp/listing/IdFTPListParseTandemGuardian.h"
#include "ftp/listing/IdFTPListParseUnisysClearPath.h"
#include "ftp/listing/IdFTPListParseUnix.h"
#include "ftp/listing/IdFTPListParseVM.h"
#include "ftp/listing/IdFTPListParseVMS.h"
#include "ftp/listing/IdFTPListParseVSE.h"
#include "ftp/listing/IdFTPListParseVxWorks.h"
#include "ftp/listing/IdFTPListParseWfFTP.h"
#include "ftp/listing/IdFTPListParseWinQVTNET.h"
#include "ftp/listing/IdFTPListParseWindowsNT.h"
#include "ftp/listing/IdFTPListParseXecomMicroRTOS.h"

#include <type_traits>

// To add a format, include its header, put its slot at the place its format test calls for and
// raise kListParserCount. The slot's Ident does not steer a lookup in the registry:
// ListParserRegistry copies only Parser, and FindParserByIdent compares with GetIdent(). That
// comparison is exact, so blanks and case count: "MPE/iX:  LISTF" has two blanks after the colon,
// and with a single one ParseListing would find no parser and return True with no entries. An
// ident must also be unique, since a search by ident stops at the first match and would not reach
// a later parser of the same name.
const std::array<TIdListParserSlot, kListParserCount> &ListParserTable()
{
    // The numbers behind the slots count from 1, while the array and the registry's Items() count
    // from 0: "Unix" at place 42 is element 41. Moving a slot can change which parser reads a
    // listing that two tests accept. Where two tests exclude each other, their order does not
    // matter between them: "Bull GCOS7" needs a blank in column 4 of the first line, "Bull GCOS8"
    // a permission letter there, so no line passes both. "MLST" can stand near the front because
    // its test claims nothing. The slots keep addresses, so each parser object has to live as long
    // as the table.
    static const auto table = std::to_array<TIdListParserSlot>({
        {u"NLST", &ListParser<TIdFTPLPNList>()},                               // 1  IdFTPListParseBase
        {u"MLST", &ListParser<TIdFTPLPMList>()},                               // 2  IdFTPListParseBase
        {u"AS400", &ListParser<TIdFTPLPAS400>()},                              // 3  IdFTPListParseAS400
        {u"Bull GCOS7", &ListParser<TIdFTPLPGOS7>()},                          // 4  TIdFTPLPGOS7, IdFTPListParseBullGCOS7
        {u"Bull GCOS8", &ListParser<TIdFTPLPGOS8>()},                          // 5  TIdFTPLPGOS8, IdFTPListParseBullGCOS8
        {u"NetManage Chameleon/Newt", &ListParser<TIdFTPLPChameleonNewt>()},   // 6  IdFTPListParseChameleonNewt
        {u"Cisco IOS", &ListParser<TIdFTPLPCiscoIOS>()},                       // 7  TIdFTPLPCiscoIOS
        {u"Distinct TCP/IP", &ListParser<TIdFTPLPDistinctTCPIP>()},            // 8  IdFTPListParseDistinctTCPIP
        {u"EPLF", &ListParser<TIdFTPLPEPLF>()},                                // 9  IdFTPListParseEPLF
        {u"Novell Netware", &ListParser<TIdFTPLPNovellNetware>()},             // 10 IdFTPListParseNovellNetware
        {u"Hellsoft", &ListParser<TIdFTPLPHellSoft>()},                        // 11 IdFTPListParseHellSoft
        {u"IE-FTPListStyleLong", &ListParser<TIdFTPLPIEFTPGatewayLSLong>()},   // 12 TIdFTPLPIEFTPGatewayLSLong
        {u"IE-FTPListStyleShort", &ListParser<TIdFTPLPIEFTPGatewayLSShort>()}, // 13 TIdFTPLPIEFTPGatewayLSShort
        {u"IE-FTPListStyleFileName", &ListParser<TIdFTPLPIEFTPGatewayLSFileName>()}, // 14 TIdFTPLPIEFTPGatewayLSFileName
        {u"IE-FTPListStyleLibrary", &ListParser<TIdFTPLPIEFTPGatewayLSLibrary>()}, // 15 TIdFTPLPIEFTPGatewayLSLibrary
        {u"KA9Q", &ListParser<TIdFTPLPKA9Q>()},                                // 16 TIdFTPLPKA9Q
        {u"MicroWare OS-9", &ListParser<TIdFTPLPMicrowareOS9>()},              // 17 TIdFTPLPMicrowareOS9
        {u"MPE/iX:  LISTF", &ListParser<TIdFTPLPMPiX>()},                      // 18 TIdFTPLPMPiX
        {u"MPE/iX:  With POSIX", &ListParser<TIdFTPLPMPiXWithPOSIX>()},        // 19 TIdFTPLPMPiXWithPOSIX
        {u"MUSIC/SP", &ListParser<TIdFTPLPMusic>()},                           // 20 TIdFTPLPMusic
        {u"MVS", &ListParser<TIdFTPLPMVS>()},                                  // 21 IdFTPListParseMVS
        {u"MVS:  Partitioned Data Set", &ListParser<TIdFTPLPMVSPartitionedDataSet>()}, // 22 IdFTPListParseMVS
        {u"MVS:  JES Queue Interface 1", &ListParser<TIdFTPLPMVSJESInterface1>()}, // 23 IdFTPListParseMVS
        {u"MVS:  JES Queue Interface 2", &ListParser<TIdFTPLPMVSJESInterface2>()}, // 24 IdFTPListParseMVS
        {u"NCSA for MS-DOS (CU/TCP)", &ListParser<TIdFTPLPNCSAforDOS>()},      // 25 IdFTPListParseNCSAForDOS
        {u"NCSA for MACOS", &ListParser<TIdFTPLPNCSAforMACOS>()},              // 26 IdFTPListParseNCSAForMACOS
        {u"Novell Netware Print Services for Unix:  DOS Namespace", &ListParser<TIdFTPLPNetwarePSUDos>()}, // 27 IdFTPListParseNovellNetwarePSU
        {u"Novell Netware Print Services for Unix:  NFS Namespace", &ListParser<TIdFTPLPNetwarePSUNFS>()}, // 28 IdFTPListParseNovellNetwarePSU
        {u"OS/2", &ListParser<TIdFTPLPOS2>()},                                 // 29 IdFTPListParseOS2
        {u"PC-NFSD", &ListParser<TIdFTPLPPCNFSD>()},                           // 30 IdFTPListParsePCNFSD
        {u"PC/TCP ftpsrv.exe", &ListParser<TIdFTPLPPCTCPNet>()},               // 31 IdFTPListParsePCTCP
        {u"Connect:Express for OS/390", &ListParser<TIdFTPLPSterCommExpOS390>()}, // 32 TIdFTPLPSterCommExpOS390
        {u"CONNECT:Enterprise for UNIX", &ListParser<TIdFTPLPSterCommEntUx>()}, // 33 IdFTPListParseStercomUnixEnt
        {u"CONNECT:Enterprise for UNIX$$", &ListParser<TIdFTPLPSterCommEntUxNS>()}, // 34 IdFTPListParseStercomUnixEnt
        {u"CONNECT:Enterprise for UNIX ROOT", &ListParser<TIdFTPLPSterCommEntUxRoot>()}, // 35 IdFTPListParseStercomUnixEnt
        {u"Stratus VOS", &ListParser<TIdFTPLPStratusVOS>()},                   // 36 IdFTPListParseStratusVOS
        {u"SuperTCP", &ListParser<TIdFTPLPSuperTCP>()},                        // 37 TIdFTPLPSuperTCP
        {u"Tandem NonStop Guardian", &ListParser<TIdFTPLPTandemGuardian>()},   // 38 TIdFTPLPTandemGuardian
        {u"TOPS20", &ListParser<TIdFTPLPTOPS20>()},                            // 39 TIdFTPLPTOPS20
        {u"TSX+", &ListParser<TIdFTPLPTSXPlus>()},                             // 40 TIdFTPLPTSXPlus
        {u"Unisys Clearpath", &ListParser<TIdFTPLPUnisysClearPath>()},         // 41 TIdFTPLPUnisysClearPath
        {u"Unix", &ListParser<TIdFTPLPUnix>()},                                // 42 IdFTPListParseUnix
        {u"Unitree", &ListParser<TIdFTPLPUnitree>()},                          // 43 IdFTPListParseUnix
        {u"VM Virtual Reader", &ListParser<TIdFTPLVirtualReader>()},           // 44 IdFTPListParseVM
        {u"VM/BFS", &ListParser<TIdFTPLPVMBFS>()},                             // 45 IdFTPListParseVM
        {u"VM/CMS", &ListParser<TIdFTPLPVMCMS>()},                             // 46 IdFTPListParseVM
        {u"VMS", &ListParser<TIdFTPLPVMS>()},                                  // 47 IdFTPListParseVMS
        {u"VSE:  Library", &ListParser<TIdFTPLPVSELibrary>()},                 // 48 IdFTPListParseVSE
        {u"VSE:  PowerQueue", &ListParser<TIdFTPLPVSEPowerQueue>()},           // 49 IdFTPListParseVSE
        {u"VSE:  Root Directory", &ListParser<TIdFTPLPVSERootDir>()},          // 50 IdFTPListParseVSE
        {u"VSE:  Sublibrary", &ListParser<TIdFTPLPVSESubLibrary>()},           // 51 IdFTPListParseVSE
        {u"VSE:  VSAM Catalog", &ListParser<TIdFTPLPVSEVSAMCatalog>()},        // 52 IdFTPListParseVSE
        {u"VSE:  VTOC", &ListParser<TIdFTPLPVSEVTOC>()},                       // 53 IdFTPListParseVSE
        {u"Wind River VxWorks", &ListParser<TIdFTPLPVxWorks>()},               // 54 IdFTPListParseVxWorks
        {u"WfFTP", &ListParser<TIdFTPLPWfFTP>()},                              // 55 IdFTPListParseWfFTP
        {u"Windows NT", &ListParser<TIdFTPLPWindowsNT>()},                     // 56 IdFTPListParseWindowsNT
        {u"WinQVT/NET", &ListParser<TIdFTPLPWinQVNet>()},                      // 57 IdFTPListParseWinQVTNET
        {u"Xercom Micro RTOS", &ListParser<TIdFTPLPXecomMicroRTOS>()},         // 58 TIdFTPLPXecomMicroRTOS
    });
    // The array takes its length from the slots written above, not from kListParserCount, so the
    // two can be compared here. With the length given up front, a slot too few would compile and
    // leave a last element with an empty Ident and a null Parser, which detection would then call
    // through. As it is, 57 or 59 slots stop the build with this message. The check covers the
    // count alone; it does not notice two slots that changed places or an Ident that differs from
    // its parser's GetIdent().
    static_assert(std::tuple_size_v<std::remove_const_t<decltype(table)>> == kListParserCount,
                  "a place was added to or taken from the table: update kListParserCount");
    // The reference stays valid after the call because the table is static, and each call gives
    // the same array. The Ident views stay valid too, since they point at string literals.
    return table;
}
