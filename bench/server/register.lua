-- wrk script: registers the bench players, one connection per wrk thread. Thread t registers
-- players t, t + T, t + 2T, ... (T threads) and stops after its last one.
-- Arguments after "--": PLAYERS THREADS PREFIX MARKER_DIR. A thread that is done leaves a file in
-- MARKER_DIR: wrk runs for its whole duration otherwise, and the caller stops it with SIGINT.
local threads = {}

function setup(thread)
    thread:set("id", #threads)
    table.insert(threads, thread)
end

function init(args)
    players = tonumber(args[1])
    nthreads = tonumber(args[2])
    prefix = args[3]
    markers = args[4]
    nextPlayer = id
    registered = 0
    refused = 0
end

function request()
    local p = nextPlayer
    local body = "unity=uye_kayit&kullanici_Adi=" .. prefix .. p .. "&sifre=sifre-" .. p
    return wrk.format("POST", "/Tarvino/Database_Operation.php",
        { ["Content-Type"] = "application/x-www-form-urlencoded" }, body)
end

function response(status, headers, body)
    if status == 200 and body == "Oyun Kayıt Altına Alındı." then
        registered = registered + 1
    else
        refused = refused + 1
    end
    nextPlayer = nextPlayer + nthreads
    if nextPlayer >= players then
        local f = io.open(markers .. "/registered-" .. id, "w")
        f:close()
        wrk.thread:stop()
    end
end

function done(summary, latency, requests)
    local ok, bad = 0, 0
    for _, t in ipairs(threads) do
        ok = ok + t:get("registered")
        bad = bad + t:get("refused")
    end
    io.write(string.format("registered %d players (%d refused)\n", ok, bad))
end
