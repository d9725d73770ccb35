#!/usr/bin/env python3
"""Prints the headline figures of one scripts/bench.sh run from the benchmarks' JSON files.

    bench-summary.py <folder of JSON files> <openssl speed aes-256-gcm in MB/s>

Listing: lines/s at 200,000 and 2,000,000 Unix lines and how much longer the larger took (median
and spread over the runs ListingParseBench*.json). Plain download: the engine against lftp and
curl. Beside it, what the whole program does (script runner and hidden client, timed from the
runner's start to the client's exit) against whole peer programs: a large FTP file both ways
against curl and lftp, and downloaded in four parts against one stream and lftp's pget -n 4; a
large SFTP file both ways against OpenSSH's sftp, and trees of 1,000 and 10,000 files both ways over FTP, FTPES and SFTP
against lftp mirror, sftp -r and lftp over SFTP; the engine's SFTP file in-process for comparison.
TLS: the session's MB/s as a share of `openssl speed`. Ten parallel downloads in the window:
the delay of the window's thread, its CPU share and the throughput against ten curl processes.
Server-to-server copy: its time against curl's download and upload, and its peak memory.
Folder transfers: each tree (1,000 files over FTP and FTPES, 10,000 over FTP) down and up
against lftp mirror with as many parallel transfers.
Synchronising and mirroring 100,000 identical files: each run against lftp's dry run, the
comparisons alone, and that nothing was queued or deleted.
"""
import glob
import json
import os
import statistics
import sys


def load(path):
    with open(path) as handle:
        return {run["name"]: run for run in json.load(handle)["benchmarks"] if "error_occurred" not in run}


def spread(values):
    """(slowest - fastest) / median, in percent."""
    middle = statistics.median(values)
    return 100.0 * (max(values) - min(values)) / middle if middle else 0.0


def listing(folder):
    ratios, cpu_ratios, rates = [], [], {200000: [], 2000000: []}
    for path in sorted(glob.glob(os.path.join(folder, "ListingParseBench*.json"))):
        runs = load(path)
        small = runs.get("BM_ParseUnixByName/lines:200000/real_time")
        large = runs.get("BM_ParseUnixByName/lines:2000000/real_time")
        if not small or not large:
            continue
        ratios.append(large["real_time"] / small["real_time"])
        cpu_ratios.append(large["cpu_time"] / small["cpu_time"])
        rates[200000].append(small["lines/s"])
        rates[2000000].append(large["lines/s"])
    if not ratios:
        print("listing: no Unix cases ran")
        return
    for lines, values in rates.items():
        print(f"listing {lines:>9,} Unix lines: {statistics.median(values) / 1e6:.2f} M lines/s"
              f" (median of {len(values)}, spread {spread(values):.0f} %; goal >= 1 M)")
    print(f"listing 2,000,000 / 200,000 lines: {statistics.median(ratios):.2f}x the time"
          f" (spread {spread(ratios):.0f} %; CPU time {statistics.median(cpu_ratios):.2f}x; linear: 10x, goal <= 10.5x)")


def downloads(folder):
    path = os.path.join(folder, "FtpTransferBench.json")
    if not os.path.exists(path):
        print("plain download: FtpTransferBench did not run")
        return
    for name, run in load(path).items():
        if not name.startswith("Plain/Download/") or "/WorkerThread" in name or "/EngineSlowWriter" in name:
            continue
        size = name.split("/")[2]
        print(f"plain download {size}: engine {run['engine_MB_s']:.0f} MB/s,"
              f" {run['vs_lftp']:.2f}x lftp (spread {run['vs_lftp_spread_%']:.0f} %),"
              f" {run['vs_curl']:.2f}x curl (spread {run['vs_curl_spread_%']:.0f} %);"
              f" CPU s: engine {run['engine_cpu_s']:.2f}, lftp {run['lftp_cpu_s']:.2f}")


def ftp_files(folder):
    path = os.path.join(folder, "ProgramFtpFileBench.json")
    if not os.path.exists(path):
        print("FTP file, whole program: ProgramFtpFileBench did not run")
        return
    for name, run in load(path).items():
        case = name.split("/")[1]
        if case == "DownloadParts":
            print(f"FTP file in 4 parts, whole program: {run['ours4_MB_s']:.0f} MB/s, {run['vs_ours']:.2f}x one stream"
                  f" ({run['ours_MB_s']:.0f} MB/s; aim >= 1.3x), {run['vs_lftp_pget4']:.2f}x lftp pget -n 4"
                  f" ({run['lftp_pget4_MB_s']:.0f} MB/s; aim >= 1.2x), SHA-256 checked")
        else:
            aim = "; aim >= 1.0x curl" if case == "Upload" else ""
            print(f"FTP file {case.lower()}, whole program: {run['ours_MB_s']:.0f} MB/s,"
                  f" {run['vs_curl']:.2f}x curl ({run['curl_MB_s']:.0f} MB/s), {run['vs_lftp']:.2f}x lftp"
                  f" ({run['lftp_MB_s']:.0f} MB/s){aim}, SHA-256 checked")


def sftp_files(folder):
    path = os.path.join(folder, "ProgramSftpFileBench.json")
    if not os.path.exists(path):
        print("SFTP file, whole program: ProgramSftpFileBench did not run")
    else:
        for name, run in load(path).items():
            print(f"SFTP file {name.split('/')[1].lower()}, whole program: {run['ours_MB_s']:.0f} MB/s,"
                  f" {run['vs_sftp']:.2f}x sftp ({run['sftp_MB_s']:.0f} MB/s; aim >= {run['aim']:.1f}x, SHA-256 checked)")
    path = os.path.join(folder, "SftpTransferBench.json")
    if os.path.exists(path):
        for name, run in load(path).items():
            print(f"SFTP file {name.split('/')[1].lower()}, engine in-process: {run['storage_MB_s']:.0f} MB/s,"
                  f" {run['vs_sftp']:.2f}x sftp ({run['sftp_MB_s']:.0f} MB/s)")


def program_folders(folder):
    path = os.path.join(folder, "ProgramFolderBench.json")
    if not os.path.exists(path):
        print("folder transfers, whole program: ProgramFolderBench did not run")
        return
    peers = {"lftp": "lftp mirror", "sftp": "sftp -r", "lftp_sftp": "lftp mirror over SFTP"}
    for name, run in load(path).items():
        tree = name.split("/")[1] if "/" in name else name
        for direction in ("down", "up"):
            if f"{direction}_s" not in run:
                continue
            # A run of ours stopped at the benchmark's limit makes each ratio an upper bound.
            bound = "<= " if run.get(f"{direction}_cut_short") else ""
            against = ", ".join(
                f"{bound}{run[f'{direction}_vs_{peer}']:.2f}x {what} ({run[f'{peer}_{direction}_s']:.1f} s)"
                for peer, what in peers.items() if f"{direction}_vs_{peer}" in run)
            print(f"folder {direction}load {tree}, whole program: {run[f'{direction}_files_s']:.0f} files/s"
                  f" ({run[f'{direction}_s']:.1f} s); {against}; aim >= {run[f'{direction}_aim']:.1f}x,"
                  f" parallel {run['parallel']:.0f}, SHA-256 checked")


def tls(folder, openssl_mb_s):
    path = os.path.join(folder, "TlsThroughputBench.json")
    if not os.path.exists(path) or openssl_mb_s <= 0:
        print("TLS: TlsThroughputBench or openssl speed did not run")
        return
    runs = load(path)
    cases = (("TlsSessionFromMemory", "in memory"), ("TlsSessionFromFastPeer", "over a socket"),
             ("TlsSessionDownload", "from openssl s_server"))
    for prefix, where in cases:
        for name, run in runs.items():
            if name.startswith(prefix + "/") and "MB" in run:
                print(f"TLS {where}: {run['MB']:.0f} MB/s, {100.0 * run['MB'] / openssl_mb_s:.0f} % of"
                      f" openssl speed aes-256-gcm ({openssl_mb_s:.0f} MB/s; aim >= 60 %)")


def parallel(folder):
    path = os.path.join(folder, "ParallelTransfersBench.json")
    if not os.path.exists(path):
        print("parallel downloads: ParallelTransfersBench did not run")
        return
    for run in load(path).values():
        print(f"10 parallel downloads: window thread delay p50 {run['delay_p50_ms']:.1f} ms,"
              f" p99 {run['delay_p99_ms']:.1f} ms (aim < 50), CPU {run['gui_cpu_%']:.0f} % of a core;"
              f" {run['window_MB_s']:.0f} MB/s, {100.0 * run['vs_curl']:.0f} % of 10 curl"
              f" ({run['curl_MB_s']:.0f} MB/s; aim >= 90 %)")


def server_to_server(folder):
    path = os.path.join(folder, "ServerToServerBench.json")
    if not os.path.exists(path):
        print("server-to-server copy: ServerToServerBench did not run")
        return
    for name, run in load(path).items():
        print(f"server-to-server copy {name.split('/')[-1]}: {run['copy_MB_s']:.0f} MB/s,"
              f" {run['time_vs_curl']:.2f}x the time of curl's download and upload (aim <= 1.1),"
              f" peak memory +{run['peak_growth_MiB']:.0f} MiB (aim: flat in the size)")


def folders(folder):
    path = os.path.join(folder, "FolderTransferBench.json")
    if not os.path.exists(path):
        print("folder transfers: FolderTransferBench did not run")
        return
    for name, run in load(path).items():
        tree = name.split("/")[1] if "/" in name else name
        for direction, mirror in (("down", "mirror"), ("up", "mirror -R")):
            if f"{direction}_ms" not in run:
                continue
            print(f"folder {direction}load {tree}: {run[f'{direction}_files_s']:.1f} files/s,"
                  f" {run[f'{direction}_vs_lftp']:.2f}x lftp {mirror} --parallel=3"
                  f" ({run[f'lftp_{direction}_files_s']:.0f} files/s; aim >= 1.2x, login included, SHA-256 checked);"
                  f" walk {run[f'{direction}_walk_ms']:.0f} ms (aim < 2000 for 10,000 files),"
                  f" peak {run[f'{direction}_peak_MiB']:.0f} MiB")


def synchro_mirror(folder):
    path = os.path.join(folder, "SynchroMirrorBench.json")
    if not os.path.exists(path):
        print("synchronising and mirroring: SynchroMirrorBench did not run")
        return
    for name, run in load(path).items():
        shape = name.split("/")[0].replace("SyncMirror", "").lower()
        for key, what in (("sync", "synchronisation"), ("down", "mirror on local"), ("up", "mirror on remote")):
            if f"{key}_ms" in run:
                print(f"{what} ({shape}, 100,000 files): {run[f'{key}_ms']:.0f} ms, {run[f'{key}_vs_lftp']:.2f}x lftp's"
                      f" dry run (aim <= 1.5), {run[f'{key}_vs_lftp_list']:.2f}x lftp's without MDTM")
        compares = ", ".join(f"{what} {run[key]:.0f} ms" for key, what in (
            ("sync_compare_ms", "synchronisation"), ("mirror_compare_ms", "mirror on local"),
            ("mirror_R_compare_ms", "mirror on remote")) if key in run)
        print(f"comparisons alone ({shape}, one core): {compares} (aim <= 1000); queued {run.get('queued', 0):.0f},"
              f" deleted {run.get('deleted', 0):.0f}, rows {run.get('rows', 0):.0f},"
              f" lftp's planned {run.get('lftp_planned', 0):.0f} (all must be 0)")


def main():
    folder, openssl_mb_s = sys.argv[1], float(sys.argv[2] or 0)
    print("== Summary")
    listing(folder)
    downloads(folder)
    ftp_files(folder)
    sftp_files(folder)
    program_folders(folder)
    tls(folder, openssl_mb_s)
    parallel(folder)
    server_to_server(folder)
    folders(folder)
    synchro_mirror(folder)


if __name__ == "__main__":
    main()
