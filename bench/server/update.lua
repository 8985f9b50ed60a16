-- wrk script: the update every returning player's game sends, with a counter in the hints so
-- that no two requests are alike. Thread t cycles through players t, t + T, ... (T threads).
-- Arguments after "--": PLAYERS THREADS PREFIX
-- Prints one summary line: requests per second, p50, p99 and answers that were not "updated".
local threads = {}

function setup(thread)
    thread:set("id", #threads)
    table.insert(threads, thread)
end

function init(args)
    local players = tonumber(args[1])
    local nthreads = tonumber(args[2])
    prefix = args[3]
    mine = {}
    for p = id, players - 1, nthreads do
        table.insert(mine, p)
    end
    counter = 0
    bad = 0
end

function request()
    counter = counter + 1
    local p = mine[(counter % #mine) + 1]
    local body = "unity=kaydi_guncelle&kullanici_Adi=" .. prefix .. p .. "&sifre=sifre-" .. p ..
        "&ipucuMiktari=" .. counter .. "&diplomaMiktari=12&beyinMiktari=3&anlamMiktari=40" ..
        "&normalMod_Bolum=4&tersineMod_Bolum=17&cozOgrenMod_Bolum=0&engMode_Bolum=9" ..
        "&acikKartlar=7%2C0%2C12%2C"
    return wrk.format("POST", "/Tarvino/Database_Operation.php",
        { ["Content-Type"] = "application/x-www-form-urlencoded" }, body)
end

function response(status, headers, body)
    if status ~= 200 or body ~= "Kayıt Güncellendi." then
        bad = bad + 1
    end
end

function done(summary, latency, requests)
    local wrong = 0
    for _, t in ipairs(threads) do
        wrong = wrong + t:get("bad")
    end
    local e = summary.errors
    io.write(string.format(
        "RESULT requests=%d seconds=%.2f rate=%.0f p50_ms=%.2f p99_ms=%.2f max_ms=%.2f " ..
        "not_updated=%d socket_errors=%d\n",
        summary.requests, summary.duration / 1e6, summary.requests / (summary.duration / 1e6),
        latency:percentile(50) / 1000, latency:percentile(99) / 1000, latency.max / 1000,
        wrong, e.connect + e.read + e.write + e.timeout))
end
