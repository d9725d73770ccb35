// The registration order of the listing parsers, which is the order of detection: the first
// parser whose format test claims a listing reads it. Keep this order: formats with precise
// tests stand before the lenient ones (Unix at 42, Windows NT at 56), and some tests only
// refuse what an earlier parser has already claimed.
//
// A place whose parser has not been written yet holds nullptr; the registry skips it. To add a
// parser, include its header and put ListParser<ItsClass>() at its place; the ident there must
// equal the parser's GetIdent() (a test checks this).
#include "ftp/listing/IdFTPListParseBaseRegistry.h"
#include "ftp/listing/IdFTPListParseBullGCOS7.h"
#include "ftp/listing/IdFTPListParseBullGCOS8.h"
#include "ftp/listing/IdFTPListParseCiscoIOS.h"
#include "ftp/listing/IdFTPListParseIEFTPGateway.h"
#include "ftp/listing/IdFTPListParseKA9Q.h"
#include "ftp/listing/IdFTPListParseMicrowareOS9.h"
#include "ftp/listing/IdFTPListParseMPEiX.h"
#include "ftp/listing/IdFTPListParseMusic.h"
#include "ftp/listing/IdFTPListParseStercomOS390Exp.h"
#include "ftp/listing/IdFTPListParseSuperTCP.h"
#include "ftp/listing/IdFTPListParseTandemGuardian.h"
#include "ftp/listing/IdFTPListParseTOPS20.h"
#include "ftp/listing/IdFTPListParseTSXPlus.h"
#include "ftp/listing/IdFTPListParseUnisysClearPath.h"
#include "ftp/listing/IdFTPListParseUnix.h"
#include "ftp/listing/IdFTPListParseXecomMicroRTOS.h"

const std::array<TIdListParserSlot, 58> &ListParserTable()
{
    static const std::array<TIdListParserSlot, 58> table = {{
        {u"NLST", &ListParser<TIdFTPLPNList>()},                               // 1  IdFTPListParseBase
        {u"MLST", nullptr},                                                    // 2  TIdFTPLPMList, IdFTPListParseBase
        {u"AS400", nullptr},                                                   // 3  TIdFTPLPAS400, IdFTPListParseAS400
        {u"Bull GCOS7", &ListParser<TIdFTPLPGOS7>()},                          // 4  TIdFTPLPGOS7, IdFTPListParseBullGCOS7
        {u"Bull GCOS8", &ListParser<TIdFTPLPGOS8>()},                          // 5  TIdFTPLPGOS8, IdFTPListParseBullGCOS8
        {u"NetManage Chameleon/Newt", nullptr},                                // 6  TIdFTPLPChameleonNewt
        {u"Cisco IOS", &ListParser<TIdFTPLPCiscoIOS>()},                       // 7  TIdFTPLPCiscoIOS
        {u"Distinct TCP/IP", nullptr},                                         // 8  TIdFTPLPDistinctTCPIP
        {u"EPLF", nullptr},                                                    // 9  TIdFTPLPEPLF
        {u"Novell Netware", nullptr},                                          // 10 TIdFTPLPNovellNetware
        {u"Hellsoft", nullptr},                                                // 11 TIdFTPLPHellSoft
        {u"IE-FTPListStyleLong", &ListParser<TIdFTPLPIEFTPGatewayLSLong>()},   // 12 TIdFTPLPIEFTPGatewayLSLong
        {u"IE-FTPListStyleShort", &ListParser<TIdFTPLPIEFTPGatewayLSShort>()}, // 13 TIdFTPLPIEFTPGatewayLSShort
        {u"IE-FTPListStyleFileName", &ListParser<TIdFTPLPIEFTPGatewayLSFileName>()}, // 14 TIdFTPLPIEFTPGatewayLSFileName
        {u"IE-FTPListStyleLibrary", &ListParser<TIdFTPLPIEFTPGatewayLSLibrary>()}, // 15 TIdFTPLPIEFTPGatewayLSLibrary
        {u"KA9Q", &ListParser<TIdFTPLPKA9Q>()},                                // 16 TIdFTPLPKA9Q
        {u"MicroWare OS-9", &ListParser<TIdFTPLPMicrowareOS9>()},              // 17 TIdFTPLPMicrowareOS9
        {u"MPE/iX:  LISTF", &ListParser<TIdFTPLPMPiX>()},                      // 18 TIdFTPLPMPiX
        {u"MPE/iX:  With POSIX", &ListParser<TIdFTPLPMPiXWithPOSIX>()},        // 19 TIdFTPLPMPiXWithPOSIX
        {u"MUSIC/SP", &ListParser<TIdFTPLPMusic>()},                           // 20 TIdFTPLPMusic
        {u"MVS", nullptr},                                                     // 21 TIdFTPLPMVS
        {u"MVS:  Partitioned Data Set", nullptr},                              // 22 TIdFTPLPMVSPartitionedDataSet
        {u"MVS:  JES Queue Interface 1", nullptr},                             // 23 TIdFTPLPMVSJESInterface1
        {u"MVS:  JES Queue Interface 2", nullptr},                             // 24 TIdFTPLPMVSJESInterface2
        {u"NCSA for MS-DOS (CU/TCP)", nullptr},                                // 25 TIdFTPLPNCSAforDOS
        {u"NCSA for MACOS", nullptr},                                          // 26 TIdFTPLPNCSAforMACOS
        {u"Novell Netware Print Services for Unix:  DOS Namespace", nullptr},  // 27 TIdFTPLPNetwarePSUDos
        {u"Novell Netware Print Services for Unix:  NFS Namespace", nullptr},  // 28 TIdFTPLPNetwarePSUNFS
        {u"OS/2", nullptr},                                                    // 29 TIdFTPLPOS2
        {u"PC-NFSD", nullptr},                                                 // 30 TIdFTPLPPCNFSD
        {u"PC/TCP ftpsrv.exe", nullptr},                                       // 31 TIdFTPLPPCTCPNet
        {u"Connect:Express for OS/390", &ListParser<TIdFTPLPSterCommExpOS390>()}, // 32 TIdFTPLPSterCommExpOS390
        {u"CONNECT:Enterprise for UNIX", nullptr},                             // 33 TIdFTPLPSterCommEntUx
        {u"CONNECT:Enterprise for UNIX$$", nullptr},                           // 34 TIdFTPLPSterCommEntUxNS
        {u"CONNECT:Enterprise for UNIX ROOT", nullptr},                        // 35 TIdFTPLPSterCommEntUxRoot
        {u"Stratus VOS", nullptr},                                             // 36 TIdFTPLPStratusVOS
        {u"SuperTCP", &ListParser<TIdFTPLPSuperTCP>()},                        // 37 TIdFTPLPSuperTCP
        {u"Tandem NonStop Guardian", &ListParser<TIdFTPLPTandemGuardian>()},   // 38 TIdFTPLPTandemGuardian
        {u"TOPS20", &ListParser<TIdFTPLPTOPS20>()},                            // 39 TIdFTPLPTOPS20
        {u"TSX+", &ListParser<TIdFTPLPTSXPlus>()},                             // 40 TIdFTPLPTSXPlus
        {u"Unisys Clearpath", &ListParser<TIdFTPLPUnisysClearPath>()},         // 41 TIdFTPLPUnisysClearPath
        {u"Unix", &ListParser<TIdFTPLPUnix>()},                                // 42 IdFTPListParseUnix
        {u"Unitree", &ListParser<TIdFTPLPUnitree>()},                          // 43 IdFTPListParseUnix
        {u"VM Virtual Reader", nullptr},                                       // 44 TIdFTPLVirtualReader
        {u"VM/BFS", nullptr},                                                  // 45 TIdFTPLPVMBFS
        {u"VM/CMS", nullptr},                                                  // 46 TIdFTPLPVMCMS
        {u"VMS", nullptr},                                                     // 47 TIdFTPLPVMS
        {u"VSE:  Library", nullptr},                                           // 48 TIdFTPLPVSELibrary
        {u"VSE:  PowerQueue", nullptr},                                        // 49 TIdFTPLPVSEPowerQueue
        {u"VSE:  Root Directory", nullptr},                                    // 50 TIdFTPLPVSERootDir
        {u"VSE:  Sublibrary", nullptr},                                        // 51 TIdFTPLPVSESubLibrary
        {u"VSE:  VSAM Catalog", nullptr},                                      // 52 TIdFTPLPVSEVSAMCatalog
        {u"VSE:  VTOC", nullptr},                                              // 53 TIdFTPLPVSEVTOC
        {u"Wind River VxWorks", nullptr},                                      // 54 TIdFTPLPVxWorks
        {u"WfFTP", nullptr},                                                   // 55 TIdFTPLPWfFTP
        {u"Windows NT", nullptr},                                              // 56 TIdFTPLPWindowsNT
        {u"WinQVT/NET", nullptr},                                              // 57 TIdFTPLPWinQVNet
        {u"Xercom Micro RTOS", &ListParser<TIdFTPLPXecomMicroRTOS>()},         // 58 TIdFTPLPXecomMicroRTOS
    }};
    return table;
}
