local n = 0
for i = 1, 10 do n = n + i end
vesk.scrivi(tostring(n))
