function ucciso(riga, chi)
  uccisioni = (uccisioni or 0) + 1
end
vesk.ogni(1, function() vesk.scrivi(("%d"):format(uccisioni or 0)) end)
