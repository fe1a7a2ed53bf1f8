-- Shared by the wrk scripts: a random seeded player, and one summary line at the end:
-- "requests_per_s=... p50_ms=... p99_ms=... errors=..." (non-2xx answers and socket errors).
players = tonumber(os.getenv("LB_PLAYERS") or "1000000")

function player_id(i) return string.format("%016x", i) end
function player_token(i) return string.format("%064x", i) end

local threads = 0
function setup(thread)
  threads = threads + 1
  thread:set("tid", threads)
end

function init(args)
  math.randomseed(os.time() * 1000 + (tid or 0))
end

function done(summary, latency, requests)
  local seconds = summary.duration / 1e6
  local errors = summary.errors.connect + summary.errors.read + summary.errors.write +
                 summary.errors.timeout + summary.errors.status
  io.write(string.format("requests_per_s=%.0f p50_ms=%.3f p99_ms=%.3f errors=%d requests=%d\n",
    summary.requests / seconds, latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    errors, summary.requests))
end
