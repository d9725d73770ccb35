#pragma once
// IBM MVS (z/OS) listings: the data set catalogue, the members of a partitioned data set, and
// the two forms of the job list of the JES spool.
//
// Catalogue:
//   Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname
//   SYS001 3390   2004/01/15  1   15  FB      80  6160  PO  ISPF.PROFILE
//   Migrated                                                OLD.DATA
// Members:
//    Name     VV.MM   Created       Changed      Size  Init   Mod   Id
//   MEMBER1   01.03 2002/09/12 2004/01/16 12:52    10    10     0 USER
// JES, first form:
//   IBMUSER1 JOB01234 OUTPUT 3 Spool Files
// JES, second form (lines after "--------" are details of the last job):
//   JOBNAME  JOBID    OWNER    STATUS CLASS
//   IBMUSER1 JOB01234 IBMUSER  OUTPUT A        RC=0000 3 spool files
//
// Only the catalogue and member forms have header lines; the job lists are told by their
// status words or their exact header.
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdMVSFTPListItem : public TIdRecFTPListItem
{
public:
    /// The size of a data set is not listed.
    TIdMVSFTPListItem();

    int BlockSize() const { return FBlockSize; }
    void SetBlockSize(int value) { FBlockSize = value; }
    bool Migrated() const { return FMigrated; }
    void SetMigrated(bool value) { FMigrated = value; }
    const QString &Volume() const { return FVolume; }
    void SetVolume(const QString &value) { FVolume = value; }
    /// The unit column (device type).
    const QString &Units() const { return FUnits; }
    void SetUnits(const QString &value) { FUnits = value; }
    /// The data set organisation (PS, PO, PO-E, VSAM...).
    const QString &Org() const { return FOrg; }
    void SetOrg(const QString &value) { FOrg = value; }
    int NumberExtents() const { return FNumberExtents; }
    void SetNumberExtents(int value) { FNumberExtents = value; }
    int NumberTracks() const { return FNumberTracks; }
    void SetNumberTracks(int value) { FNumberTracks = value; }

protected:
    int FBlockSize = 0;
    bool FMigrated = false;
    QString FVolume;
    QString FUnits;
    QString FOrg;
    int FNumberExtents = 0;
    int FNumberTracks = 0;
};

/// The state of a job in the JES spool.
enum TIdJESJobStatus : quint8 {
    IdJESNotApplicable,
    IdJESReceived,
    IdJESHold,
    IdJESRunning,
    IdJESOuptutAvailable,
};

class TIdMVSJESFTPListItem : public TIdOwnerFTPListItem
{
public:
    TIdJESJobStatus JobStatus() const { return FJobStatus; }
    void SetJobStatus(TIdJESJobStatus value) { FJobStatus = value; }
    int JobSpoolFiles() const { return FJobSpoolFiles; }
    void SetJobSpoolFiles(int value) { FJobSpoolFiles = value; }

protected:
    TIdJESJobStatus FJobStatus = IdJESNotApplicable;
    int FJobSpoolFiles = 0;
};

class TIdMVSJESIntF2FTPListItem : public TIdOwnerFTPListItem
{
public:
    TIdJESJobStatus JobStatus() const { return FJobStatus; }
    void SetJobStatus(TIdJESJobStatus value) { FJobStatus = value; }
    int JobSpoolFiles() const { return FJobSpoolFiles; }
    void SetJobSpoolFiles(int value) { FJobSpoolFiles = value; }
    /// The lines that follow the job list, kept with the last job.
    QStringList &Details() { return FDetails; }
    const QStringList &Details() const { return FDetails; }
    void SetDetails(const QStringList &value) { FDetails = value; }

protected:
    TIdJESJobStatus FJobStatus = IdJESNotApplicable;
    int FJobSpoolFiles = 0;
    QStringList FDetails;
};

/// The data set catalogue.
class TIdFTPLPMVS : public TIdFTPListBaseHeader
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// Raises EConvertError for a referred date that does not exist.
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The column titles Volume, Unit, Referred (or Date), Ext, Used, Lrecl, BlkSz, Dsorg and
    /// Dsname in this order.
    bool IsHeaderLine(const QString &line) const override;
};

/// The members of a partitioned data set; plain entries.
class TIdFTPLPMVSPartitionedDataSet : public TIdFTPListBaseHeader
{
public:
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// "Name" before "Size".
    bool IsHeaderLine(const QString &line) const override;
};

/// The job list of the first form: job name, job id, status, spool files.
class TIdFTPLPMVSJESInterface1 : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// Line 1 has a status word as word 3, or says that there are no jobs.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
    /// Every line, empty ones too, is a job; none after the no-jobs line.
    bool ParseListing(const QStringList &listing, TIdFTPListItems &items) const override;
    /// False: the pass looks at the lines around each one.
    bool ParsesInParts() const override { return false; }
    /// "No jobs found on JES queue".
    virtual bool IsNoJobsLine(const QString &line) const;
};

/// The job list of the second form, in fixed columns under its header.
class TIdFTPLPMVSJESInterface2 : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// Line 1 is the job list header.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
    /// Jobs up to the first "--------" line; every line after it is a detail of the last job.
    bool ParseListing(const QStringList &listing, TIdFTPListItems &items) const override;
    /// False: the pass looks at the lines around each one.
    bool ParsesInParts() const override { return false; }
    /// "JOBNAME  JOBID    OWNER    STATUS CLASS" exactly.
    bool IsJobListHeader(const QString &line) const;
};
